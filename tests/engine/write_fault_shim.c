/* Preloaded into the disk-fault tests: makes write(), writev() and sendfile() fail on the files
 * whose name matches the shell pattern in KWOB_FAIL_WRITES_TO, with the errno value in
 * KWOB_FAIL_WRITES_ERRNO (EIO when unset), the way a failing device refuses a write. Every
 * other write, and every write while KWOB_FAIL_WRITES_TO is unset, goes through unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fnmatch.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/sendfile.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

/* The tests look this symbol up to know that the shim is in place. */
int kwob_write_fault_shim_loaded = 1;

/* The errno value to fail a write on `fd` with, or 0 to let it through. */
static int FailureFor(int fd) {
    const char* pattern = getenv("KWOB_FAIL_WRITES_TO");
    if (!pattern || !*pattern) return 0;
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length < 0) return 0;
    target[length] = '\0';
    const char* slash = strrchr(target, '/');
    if (fnmatch(pattern, slash ? slash + 1 : target, 0) != 0) return 0;
    const char* code = getenv("KWOB_FAIL_WRITES_ERRNO");
    return code && *code ? atoi(code) : EIO;
}

ssize_t write(int fd, const void* data, size_t size) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    const int failure = FailureFor(fd);
    if (failure) {
        errno = failure;
        return -1;
    }
    return real(fd, data, size);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    static ssize_t (*real)(int, const struct iovec*, int);
    if (!real) real = (ssize_t(*)(int, const struct iovec*, int))dlsym(RTLD_NEXT, "writev");
    const int failure = FailureFor(fd);
    if (failure) {
        errno = failure;
        return -1;
    }
    return real(fd, parts, count);
}

/* The program may call either name: sendfile64 where it is built with 64-bit file offsets. */
static ssize_t FailOrSend(const char* name, int out, int in, off_t* offset, size_t size) {
    ssize_t (*real)(int, int, off_t*, size_t) =
        (ssize_t(*)(int, int, off_t*, size_t))dlsym(RTLD_NEXT, name);
    const int failure = FailureFor(out);
    if (failure) {
        errno = failure;
        return -1;
    }
    return real(out, in, offset, size);
}

ssize_t sendfile(int out, int in, off_t* offset, size_t size) {
    return FailOrSend("sendfile", out, in, offset, size);
}

ssize_t sendfile64(int out, int in, off_t* offset, size_t size) {
    return FailOrSend("sendfile64", out, in, offset, size);
}
