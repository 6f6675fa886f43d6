"""Installs a build into a temporary prefix and uses the installed tree as a user would: its
layout, run paths that stay inside it, help without a display, a console conversion of the demo
desktop with an empty home and no build folder on any path, a C program built against the
installed hardware library with pkg-config and with CMake, the desktop's files checked by their
validators, and the message of a tree whose text file is gone.

Usage: check_install.py <cmake> <build folder> <libdir> <version> <lumetra_demo_desktop> <C compiler>
                        <source folder> <empty work folder>
"""
import os
import shutil
import subprocess
import sys

cmake, build, libdir, version, demo_desktop, compiler, source, work = sys.argv[1:9]
build, source, work = (os.path.realpath(p) for p in (build, source, work))
prefix = os.path.join(work, "prefix")
failures = []

PROGRAMS = ["lumetra", "lumetra-decode", "lumetra-chunkdump", "lumetra-unitcalc"]
LIBRARIES = ["core", "tp", "m", "usb", "nw", "hw"]
DATA_FILES = ["KXResources.KXR", "Data.kxr", "Korvex.lua"]
SHARED_FILES = ["applications/lumetra.desktop", "icons/hicolor/48x48/apps/lumetra.png",
                "icons/hicolor/scalable/apps/lumetra.svg", "mime/packages/lumetra.xml",
                "metainfo/com.korvex.lumetra.metainfo.xml", "man/man1/lumetra.1.gz", "man/man1/lumetra-decode.1.gz"]


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(command, expect=0, **kwargs):
    try:
        done = subprocess.run(command, capture_output=True, text=True, **kwargs)
    except OSError as error:  # a program that was not installed
        check(False, f"{command[0]} cannot run: {error}")
        return subprocess.CompletedProcess(command, None, "", "")
    check(done.returncode == expect,
          f"{' '.join(command)} exited with {done.returncode}, not {expect}:\n{done.stdout}{done.stderr}")
    return done


def in_prefix(*parts):
    return os.path.join(prefix, *parts)


# A user's environment: an empty home, the system's paths only, no display.
home = os.path.join(work, "home")
runtime = os.path.join(work, "runtime")
os.makedirs(home)
os.makedirs(runtime, mode=0o700)
user = {"HOME": home, "PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8"}

run([cmake, "--install", build, "--prefix", prefix])

# The layout.
expected = [in_prefix("bin", p) for p in PROGRAMS]
expected += [in_prefix("share", "lumetra", f) for f in DATA_FILES]
expected += [in_prefix("share", f) for f in SHARED_FILES]
expected += [in_prefix("include", "libkorvex-hw.h"), in_prefix("include", "libkorvex-hw", "oscilloscope.h"),
             in_prefix(libdir, "cmake", "Korvex", "KorvexConfig.cmake"),
             in_prefix("lib", "udev", "rules.d", "70-lumetra-instruments.rules")]
expected += [in_prefix(libdir, "pkgconfig", f"libkorvex-{name}.pc") for name in LIBRARIES]
for path in expected:
    check(os.path.isfile(path), f"{os.path.relpath(path, prefix)} was not installed")
check(sorted(os.listdir(in_prefix("bin"))) == sorted(PROGRAMS), f"bin holds {sorted(os.listdir(in_prefix('bin')))}")


def dynamic_entries(path, tag):
    out = run(["readelf", "-d", path]).stdout
    return [line.split("[", 1)[1].rstrip("]") for line in out.splitlines() if f"({tag})" in line]


# Every library by its soname; every run path relative to its binary.
for name in LIBRARIES:
    library = in_prefix(libdir, f"libkorvex-{name}.so")
    if check(os.path.exists(library), f"libkorvex-{name}.so, the link to build against, is missing"):
        for soname in dynamic_entries(os.path.realpath(library), "SONAME"):
            check(os.path.exists(in_prefix(libdir, soname)), f"{soname} is not installed")
binaries = [in_prefix("bin", p) for p in PROGRAMS]
binaries += [os.path.realpath(in_prefix(libdir, f"libkorvex-{name}.so")) for name in LIBRARIES]
for binary in binaries:
    for paths in dynamic_entries(binary, "RUNPATH") + dynamic_entries(binary, "RPATH"):
        for path in paths.split(":"):
            check(path.startswith("$ORIGIN"), f"{os.path.relpath(binary, prefix)} runs with the library path {path}")

# Help and version without a display.
help_text = run([in_prefix("bin", "lumetra"), "--help"], env=user).stdout
for switch in ["-d FILE", "-console", "-SaveScp", "-SaveImg", "-SaveAll", "-SaveGen", "-SaveObj", "-MWS", "-l FILE"]:
    check(switch in help_text, f"lumetra --help does not name {switch}")
for program in PROGRAMS:
    shown = run([in_prefix("bin", program), "--version"], env=user).stdout
    check(shown == f"{program} {version}\n", f"{program} --version printed {shown!r}")
    check("usage:" in run([in_prefix("bin", program), "--help"], env=user).stdout or program == "lumetra",
          f"{program} --help printed no usage")

# The demo desktop converted by the installed program, from a folder of its own.
conversion = os.path.join(work, "conversion")
os.makedirs(conversion)
desk = os.path.join(conversion, "desk.kxs")
run([demo_desktop, desk, os.path.join(conversion, "samples.txt")], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
lumetra = in_prefix("bin", "lumetra")
run([lumetra, "-console", "-d", desk, "-SaveScp", "scope.csv", "-SaveAll", "run"], env=user, cwd=conversion)
for name in ["scope.csv", "run.kxs"]:
    path = os.path.join(conversion, name)
    check(os.path.isfile(path) and os.path.getsize(path) > 0, f"the console run wrote no {name}")
mistyped = run([lumetra, "-console", "-d", desk, "-SaveSpc", "typo.csv"], expect=1, env=user, cwd=conversion)
check('"-SaveSpc"' in mistyped.stderr, f"a mistyped switch is not named:\n{mistyped.stderr}")

# A C program outside the tree, against the installed hardware library.
pkg_env = dict(user, PKG_CONFIG_PATH=in_prefix(libdir, "pkgconfig"))
flags = run(["pkg-config", "--cflags", "--libs", "libkorvex-hw"], env=pkg_env).stdout.split()
demo_scope = os.path.join(work, "demo_scope")
run([compiler, os.path.join(source, "examples", "demo_scope.c"), "-o", demo_scope, *flags,
     "-Wl,-rpath," + in_prefix(libdir)], env=pkg_env)
if os.path.isfile(demo_scope):
    run([demo_scope], env=user)
for name in LIBRARIES:
    run(["pkg-config", "--exists", "--print-errors", f"libkorvex-{name}"], env=pkg_env)
consumer = os.path.join(work, "consumer")
os.makedirs(consumer)
with open(os.path.join(consumer, "CMakeLists.txt"), "w", encoding="utf-8") as f:
    f.write("cmake_minimum_required(VERSION 3.25)\nproject(consumer C)\nfind_package(Korvex REQUIRED)\n"
            f"add_executable(demo_scope {os.path.join(source, 'examples', 'demo_scope.c')})\n"
            "target_link_libraries(demo_scope PRIVATE Korvex::hw)\n")
run([cmake, "-S", consumer, "-B", os.path.join(consumer, "build"), f"-DCMAKE_PREFIX_PATH={prefix}",
     f"-DCMAKE_C_COMPILER={compiler}"], env=user)
run([cmake, "--build", os.path.join(consumer, "build")], env=user)

# The desktop's files, as their validators read them.
run(["desktop-file-validate", in_prefix("share", "applications", "lumetra.desktop")])
if shutil.which("appstreamcli"):
    run(["appstreamcli", "validate", "--no-net", in_prefix("share", "metainfo", "com.korvex.lumetra.metainfo.xml")])
if shutil.which("update-mime-database") and os.path.isdir(in_prefix("share", "mime")):
    run(["update-mime-database", in_prefix("share", "mime")])
    magic = in_prefix("share", "mime", "magic")
    with open(magic, "rb") if os.path.isfile(magic) else open(os.devnull, "rb") as f:
        check(b"application/x-lumetra-settings" in f.read(), "the chunk files' signature is not in the MIME magic")

# A tree whose text file is gone says which file it missed and where it looked.
damaged = os.path.join(work, "damaged")
shutil.copytree(prefix, damaged, symlinks=True)
texts = os.path.join(damaged, "share", "lumetra", "KXResources.KXR")
if os.path.isfile(texts):
    os.remove(texts)
missing = run([os.path.join(damaged, "bin", "lumetra"), "-console"], expect=1, env=user, cwd=conversion)
check("KXResources.KXR" in missing.stderr and os.path.join(damaged, "share", "lumetra") in missing.stderr,
      f"the missing text file is not named with its folder:\n{missing.stderr}")

print("\n".join(failures) if failures else f"the tree installed in {prefix} works")
sys.exit(1 if failures else 0)
