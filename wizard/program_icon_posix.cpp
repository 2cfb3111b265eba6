/*
 * Turns the built-in RGBA pixel tables into icons in two forms: a wxIconBundle that callers put on
 * their own windows, and a list of pixbufs that GTK uses as its default. The bundle is made from
 * copies of the pixels, while the pixbufs point straight into the tables.
 */
#include <cstdlib>
#include <cstring>

#include <gtk/gtk.h>
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>

#include "program_icon.h"
#include "program_icon_pixels.h"

namespace {
// One size of the icon as the toolkit's image; the image owns copies of the pixels.
wxImage ImageOf(const IconPixels& pixels) {
    const std::size_t count = static_cast<std::size_t>(pixels.size) * pixels.size;
    // wxImage takes over both buffers and releases them with free(), so they must come from
    // malloc, not new.
    auto* rgb = static_cast<unsigned char*>(std::malloc(count * 3));
    auto* alpha = static_cast<unsigned char*>(std::malloc(count));
    if (!rgb || !alpha) {
        std::free(rgb);
        std::free(alpha);
        throw std::bad_alloc();
    }
    // Splits the four-byte pixels: for i = 2, bytes 8 to 10 go to rgb[6..8] and byte 11 to
    // alpha[2].
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(rgb + 3 * i, pixels.rgba + 4 * i, 3);
        alpha[i] = pixels.rgba[4 * i + 3];
    }
    return wxImage(pixels.size, pixels.size, rgb, alpha);
}
}  // namespace

wxIconBundle ProgramIcons() {
    wxIconBundle icons;
    for (std::size_t i = 0; i < ProgramIconSizes; ++i) {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(ImageOf(ProgramIconPixels[i])));
        icons.AddIcon(icon);
    }
    return icons;
}

void UseProgramIconByDefault() {
    GList* icons = nullptr;
    for (std::size_t i = 0; i < ProgramIconSizes; ++i) {
        const IconPixels& pixels = ProgramIconPixels[i];
        // The pixbuf uses the program's own pixels, which live as long as the program.
        GdkPixbuf* icon =
            gdk_pixbuf_new_from_data(pixels.rgba, GDK_COLORSPACE_RGB, TRUE, 8, pixels.size,
                                     pixels.size, pixels.size * 4, nullptr, nullptr);
        if (icon) icons = g_list_append(icons, icon);
    }
    gtk_window_set_default_icon_list(icons);
    // GTK has taken its own references by now, so the list and this function's references are
    // released.
    g_list_free_full(icons, g_object_unref);
}
