#!/usr/bin/env python3
"""The signed release: scripts/release given a throwaway CA's code-signing certificate and a
throwaway OpenPGP key, made by the test (release_support.signed_dist()). The signed program
verifies against that CA and only against it, holds the commit's time, and fails verification
once changed; the checksums carry a good OpenPGP signature; everything else is the unsigned
release's. Settings that cannot sign stop the release with a clear message that never holds
the password. That the signed program runs under Wine: release_test.py; that a fresh clone
signs it byte for byte the same: its Reproducibility test. Run through scripts/test-release."""

import datetime
import itertools
import os
import re
import shutil
import socket
import stat
import unittest
import zipfile

import release_support as release
from release_support import run

RELEASE = os.path.join(release.ROOT, "scripts", "release")
REFUSED_RELEASES = itertools.count()


def verify(program, *options):
    """osslsigncode's verification of the program; its status and output."""
    done = run("osslsigncode", "verify", "-in", program, *options, check=False)
    return done.returncode, done.stdout


def signed_program():
    return os.path.join(release.unzipped(os.path.join(release.signed_dist(), release.zip_name())),
                        "KWOBInstaller.exe")


class SignedProgram(unittest.TestCase):
    def test_it_verifies_against_the_ca_with_sha256_the_commits_time_and_the_programs_name(self):
        status, output = verify(signed_program(), "-CAfile", release.signing_ca()["KWOB_SIGN_CA"])
        self.assertEqual(status, 0, output)
        self.assertIn("Signature verification: ok", output)
        self.assertRegex(output, r"Message digest algorithm *: SHA256")
        self.assertIn("Text description: KWOB Installer", output)
        self.assertIn("URL description: " + release.SIGNING_URL, output)
        signed_at = re.search(r"Signing time: (.*)", output).group(1).strip()
        self.assertEqual(datetime.datetime.strptime(signed_at + " +0000",
                                                    "%b %d %H:%M:%S %Y GMT %z"),
                         datetime.datetime.fromtimestamp(release.epoch(), datetime.timezone.utc))

    def test_it_fails_verification_once_changed_or_against_another_chain(self):
        program = release.read(signed_program())
        # (what is done, the changed program or None for the signed one, the chain)
        for change, content, chain in (
                ("a byte of the code changed", flip(program, len(program) // 3), "ca"),
                ("a byte of the signature changed", flip(program, len(program) - 300), "ca"),
                ("data appended", program + b"\0" * 8, "ca"),
                ("the system's CAs", None, "system")):
            with self.subTest(change=change):
                path = signed_program()
                if content is not None:
                    path = release.session_path("changed.exe")
                    with open(path, "wb") as f:
                        f.write(content)
                options = ["-CAfile", release.signing_ca()["KWOB_SIGN_CA"]] if chain == "ca" else []
                status, output = verify(path, *options)
                self.assertNotEqual(status, 0, output)

    def test_it_is_the_unsigned_program_with_a_signature_added(self):
        # osslsigncode takes the signature off again; what remains is the built program, its
        # header's checksum and the padding at the end left aside.
        stripped = release.session_path("stripped.exe")
        run("osslsigncode", "remove-signature", "-in", signed_program(), "-out", stripped)
        unsigned = release.read(os.path.join(release.unzipped(), "KWOBInstaller.exe"))
        self.assertTrue(without_checksum(release.read(stripped)).rstrip(b"\0")
                        == without_checksum(unsigned).rstrip(b"\0"))


def flip(content, offset):
    """The bytes with the one at offset changed."""
    return content[:offset] + bytes([content[offset] ^ 0xFF]) + content[offset + 1:]


def without_checksum(program):
    """The program's bytes with the checksum of its PE header zeroed: the signature,
    signing and its removal rewrite it."""
    # The checksum follows the PE signature (4 bytes), the file header (20) and the first 64
    # bytes of the optional header; e_lfanew, at 0x3C, is where the PE signature is.
    offset = int.from_bytes(program[0x3C:0x40], "little") + 4 + 20 + 64
    return program[:offset] + b"\0" * 4 + program[offset + 4:]


class SignedReleaseFolder(unittest.TestCase):
    def test_it_holds_the_unsigned_releases_files_but_the_program_and_an_armoured_signature(self):
        signed = release.signed_dist()
        self.assertEqual(sorted(os.listdir(signed)),
                         sorted(os.listdir(release.dist()) + ["SHA256SUMS.asc"]))
        for name in (release.deb_name(), release.tarball_name()):
            self.assertTrue(release.read(os.path.join(signed, name))
                            == release.read(release.dist(name)), name + " differs")
        with zipfile.ZipFile(os.path.join(signed, release.zip_name())) as archive:
            signed_entries = {entry.filename: archive.read(entry) for entry in archive.infolist()}
        with zipfile.ZipFile(release.dist(release.zip_name())) as archive:
            entries = {entry.filename: archive.read(entry) for entry in archive.infolist()}
        changed = sorted(name for name in entries if entries[name] != signed_entries.get(name))
        self.assertEqual(sorted(signed_entries), sorted(entries))
        self.assertEqual(changed, ["KWOB-Installer-%s-win64/KWOBInstaller.exe" % release.version()])

    def test_the_checksums_verify_and_carry_a_good_openpgp_signature_of_the_key(self):
        signed = release.signed_dist()
        run("sha256sum", "--check", "--strict", "SHA256SUMS", cwd=signed)
        with open(os.path.join(signed, "SHA256SUMS.asc"), encoding="ascii") as f:
            self.assertTrue(f.read().startswith("-----BEGIN PGP SIGNATURE-----\n"))
        checked = release.gpg("--status-fd", "1", "--verify",
                              os.path.join(signed, "SHA256SUMS.asc"),
                              os.path.join(signed, "SHA256SUMS"))
        self.assertRegex(checked.stdout, r"\[GNUPG:\] VALIDSIG %s "
                         % release.openpgp_key()["KWOB_GPG_KEY"])
        # A changed file of checksums no longer matches its signature.
        changed = release.session_path("SHA256SUMS")
        with open(changed, "wb") as f:
            f.write(release.read(os.path.join(signed, "SHA256SUMS")).replace(b"  ", b" *", 1))
        self.assertNotEqual(release.gpg("--verify", os.path.join(signed, "SHA256SUMS.asc"),
                                        changed, check=False).returncode, 0)


class SigningRefused(unittest.TestCase):
    def release(self, **settings):
        """scripts/release run with the test's signing settings changed as given (None takes a
        setting away), into a folder of its own; its status, output and that folder."""
        folder = release.session_path("refused-%d" % next(REFUSED_RELEASES))
        env = release.signing_environment(KWOB_DIST_DIR=folder)
        env.update(settings)
        for name in [name for name, value in settings.items() if value is None]:
            del env[name]
        done = run(RELEASE, release.package(), check=False, env=env,
                   timeout=release.RELEASE_SECONDS)
        return done.returncode, done.stdout, folder

    def test_settings_that_cannot_sign_stop_the_release_before_it_builds(self):
        unreadable = release.session_path("unreadable")
        os.makedirs(unreadable)
        # (the settings changed, what the message says)
        for settings, message in (
                ({"KWOB_SIGN_PKCS12": release.session_path("no-such.p12")},
                 r"KWOB_SIGN_PKCS12: .*no-such\.p12 is not a readable file"),
                ({"KWOB_SIGN_PASSWORD_FILE": unreadable},
                 r"KWOB_SIGN_PASSWORD_FILE: .*unreadable is not a readable file"),
                ({"KWOB_SIGN_CA": release.session_path("no-such-ca.crt")},
                 r"KWOB_SIGN_CA: .*no-such-ca\.crt is not a readable file"),
                ({"KWOB_SIGN_PKCS12": None}, r"is set, but KWOB_SIGN_PKCS12 is not"),
                ({"KWOB_GPG_KEY": "0123456789ABCDEF"}, r"no secret key 0123456789ABCDEF in "),
                ({"KWOB_GPG_KEY": None}, r"KWOB_GPG_HOME is set, but KWOB_GPG_KEY is not")):
            with self.subTest(settings=settings):
                status, output, folder = self.release(**settings)
                self.assertNotEqual(status, 0, output)
                self.assertRegex(output, message)
                self.assertFalse(os.path.exists(folder), "a refused release wrote its folder")

    def test_a_signing_that_fails_or_does_not_verify_stops_the_release_before_the_zip(self):
        with socket.socket() as closed:
            closed.bind(("127.0.0.1", 0))
            server = "http://127.0.0.1:%d/" % closed.getsockname()[1]
        other_ca = release.session_path("other-ca.crt")
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "30",
            "-subj", "/CN=Another CA", "-keyout", release.session_path("other-ca.key"),
            "-out", other_ca)
        # (the settings changed, what the release says)
        for settings, message in (
                ({"KWOB_SIGN_TIMESTAMP_URL": server},
                 "signing KWOBInstaller.exe failed: the timestamp server %s did not answer"
                 % server),
                ({"KWOB_SIGN_CA": other_ca},
                 "the signed KWOBInstaller.exe does not verify against %s; the release stops"
                 % other_ca)):
            with self.subTest(settings=settings):
                status, output, folder = self.release(**settings)
                self.assertNotEqual(status, 0, output)
                self.assertIn(message, output)
                self.assertEqual(os.listdir(folder), [],
                                 "a release whose signing failed wrote files")

    def test_a_wrong_password_stops_the_release_with_a_message_that_does_not_hold_it(self):
        wrong = "not the " + release.SIGNING_PASSWORD
        password_file = release.session_path("wrong-password")
        release.write_text(password_file, wrong + "\n")
        os.chmod(password_file, stat.S_IRUSR)
        # osslsigncode, found first in PATH, writes down its command line, which any process
        # could read, and runs the real one.
        shim = release.session_path("shim")
        os.makedirs(shim)
        release.write_text(os.path.join(shim, "osslsigncode"),
                           '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\nexec %s "$@"\n'
                           % (os.path.join(shim, "arguments"), shutil.which("osslsigncode")))
        os.chmod(os.path.join(shim, "osslsigncode"), 0o755)
        status, output, folder = self.release(KWOB_SIGN_PASSWORD_FILE=password_file,
                                              PATH=shim + os.pathsep + os.environ["PATH"])
        self.assertNotEqual(status, 0, output)
        self.assertRegex(output, r"signing KWOBInstaller\.exe failed: the password in "
                         + re.escape(password_file) + " is wrong")
        with open(os.path.join(shim, "arguments"), encoding="utf-8") as f:
            arguments = f.read()
        self.assertIn("-readpass\n%s\n" % password_file, arguments)
        for password in (wrong, release.SIGNING_PASSWORD):
            self.assertNotIn(password, output)
            self.assertNotIn(password, arguments)
        self.assertEqual(os.listdir(folder), [], "a release whose signing failed wrote files")


if __name__ == "__main__":
    unittest.main()
