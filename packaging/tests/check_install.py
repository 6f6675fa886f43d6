# SPDX-License-Identifier: GPL-3.0-or-later
"""Follows the README's "Installing" section as a newcomer and as a Debian user do.

The newcomer: a fresh copy of the tree (the files git tracks or would track), `scripts/run.sh` in
it without a display, then the README's install line into a scratch prefix; the installed tree is
used with the build folder moved away: its layout, run paths that stay inside it, help from a
clean shell, a console conversion of the demo desktop, a C program built against the installed
hardware library with pkg-config and with CMake, the headers compiled alone, the desktop's files
checked by their validators, and the message of a tree whose text file is gone. A build folder
that lacks one installed file installs nothing and names it.

The Debian user: scripts/package.sh in the same copy, lintian over the packages, then (as root,
one test at a time on the machine) each package installed, the program and the tools run from
them, the development package used by pkg-config and CMake, and a purge that leaves nothing.

Usage: check_install.py <cmake> <libdir> <version> <C compiler> <source folder> <empty work folder>
"""
import fcntl
import os
import re
import shutil
import subprocess
import sys

cmake, libdir, version, compiler, source, work = sys.argv[1:7]
source, work = (os.path.realpath(p) for p in (source, work))
clone = os.path.join(work, "clone")
prefix = os.path.join(work, "prefix")
failures = []

PROGRAMS = ["lumetra", "lumetra-decode", "lumetra-chunkdump", "lumetra-unitcalc"]
LIBRARIES = ["core", "tp", "m", "usb", "nw", "hw"]
DATA_FILES = ["KXResources.KXR", "Data.kxr", "Korvex.lua"]
SHARED_FILES = ["applications/com.korvex.lumetra.desktop", "icons/hicolor/48x48/apps/lumetra.png",
                "icons/hicolor/scalable/apps/lumetra.svg", "mime/packages/lumetra.xml",
                "metainfo/com.korvex.lumetra.metainfo.xml"] + [f"man/man1/{p}.1.gz" for p in PROGRAMS]
PART_HEADERS = ["oscilloscope", "oscilloscope_channels", "generator", "combined_devices", "network_servers",
                "demo_devices"]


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
          f"{' '.join(command)} exited with {done.returncode}, not {expect}:\n{done.stdout[-3000:]}{done.stderr[-3000:]}")
    return done


def in_prefix(*parts):
    return os.path.join(prefix, *parts)


def files_below(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder) for d, _, names in os.walk(folder) for f in names)


# A user's environment: an empty home, the system's paths only, no display. The builds keep the
# job count, the warning setting and the compiler cache of the test's own run, so that the copy's
# build of what the test's own build made finds it in the cache.
home = os.path.join(work, "home")
runtime = os.path.join(work, "runtime")
os.makedirs(home)
os.makedirs(runtime, mode=0o700)
user = {"HOME": home, "PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8"}
builder = dict(user, **{k: v for k, v in os.environ.items()
                        if k in ("LUMETRA_JOBS", "LUMETRA_WARNINGS_AS_ERRORS") or k.startswith("CCACHE_")})
builder["CCACHE_BASEDIR"] = clone

# The fresh copy: what a clone of the tree as it stands would hold.
listed = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                        capture_output=True, check=True).stdout.decode().split("\0")
for name in filter(None, listed):
    if os.path.lexists(os.path.join(source, name)):
        os.makedirs(os.path.dirname(os.path.join(clone, name)), exist_ok=True)
        shutil.copy2(os.path.join(source, name), os.path.join(clone, name), follow_symlinks=False)

# The README's order: its first command, then its install line.
run(["scripts/run.sh"], cwd=clone, env=builder)
with open(os.path.join(clone, "README.md"), encoding="utf-8") as f:
    installing = f.read().split("## Installing", 1)[1].split("\n## ", 1)[0]
install_lines = [line.strip() for line in installing.splitlines() if line.startswith("    cmake --install ")]
if check(any("--prefix ~/.local" in line for line in install_lines), "the README gives no install line into a prefix"):
    line = next(line for line in install_lines if "--prefix ~/.local" in line)
    run(["sh", "-c", line.replace("~/.local", prefix)], cwd=clone, env=builder)
build = os.path.join(clone, "out", "release")
demo_desk = os.path.join(clone, "out", "demo", "desk.kxs")
check(os.path.isfile(demo_desk), "scripts/run.sh wrote no out/demo/desk.kxs")
multiarch = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True, text=True).stdout.strip()

# The layout.
expected = [in_prefix("bin", p) for p in PROGRAMS]
expected += [in_prefix("share", "lumetra", f) for f in DATA_FILES]
expected += [in_prefix("share", f) for f in SHARED_FILES]
expected += [in_prefix("include", "libkorvex-hw.h"), in_prefix("include", "libkorvex-hw", "oscilloscope.h"),
             in_prefix(libdir, "cmake", "Korvex", "KorvexConfig.cmake"),
             in_prefix("lib", "udev", "rules.d", "70-lumetra-instruments.rules"),
             in_prefix("share", "doc", "lumetra", "CHANGELOG.md")]
expected += [in_prefix(libdir, "pkgconfig", f"libkorvex-{name}.pc") for name in LIBRARIES]
for path in expected:
    check(os.path.isfile(path), f"{os.path.relpath(path, prefix)} was not installed")
if os.path.isdir(in_prefix("bin")):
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
binaries = [in_prefix("bin", p) for p in PROGRAMS if os.path.exists(in_prefix("bin", p))]
binaries += [os.path.realpath(in_prefix(libdir, f"libkorvex-{name}.so")) for name in LIBRARIES
             if os.path.exists(in_prefix(libdir, f"libkorvex-{name}.so"))]
for binary in binaries:
    for paths in dynamic_entries(binary, "RUNPATH") + dynamic_entries(binary, "RPATH"):
        for path in paths.split(":"):
            check(path.startswith("$ORIGIN"), f"{os.path.relpath(binary, prefix)} runs with the library path {path}")
for name in LIBRARIES:
    pc = in_prefix(libdir, "pkgconfig", f"libkorvex-{name}.pc")
    if os.path.isfile(pc):
        with open(pc, encoding="utf-8") as f:
            check(f"prefix={prefix}\n" in f.read(), f"libkorvex-{name}.pc does not name its prefix {prefix}")


def use_installed(lumetra, pkg_env, cmake_prefix, library_folder, what):
    """Runs the installed program and builds against the installed libraries."""
    help_text = run([lumetra, "--help"], env=user).stdout
    for switch in ["-d FILE", "-console", "-SaveScp", "-SaveImg", "-SaveAll", "-SaveGen", "-SaveObj", "-MWS",
                   "-l FILE"]:
        check(switch in help_text, f"{what}: lumetra --help does not name {switch}")
    for program in PROGRAMS:
        installed = os.path.join(os.path.dirname(lumetra), program)
        shown = run([installed, "--version"], env=user).stdout
        check(shown == f"{program} {version}\n", f"{what}: {program} --version printed {shown!r}")
        check("usage:" in run([installed, "--help"], env=user).stdout, f"{what}: {program} --help printed no usage")
    # The demo desktop converted by the installed program, from a folder of its own.
    conversion = os.path.join(work, f"conversion-{what}")
    os.makedirs(conversion)
    desk = os.path.join(conversion, "desk.kxs")
    if os.path.isfile(demo_desk):
        shutil.copy(demo_desk, desk)
    run([lumetra, "-console", "-d", desk, "-SaveScp", "scope.csv", "-SaveAll", "run"], env=user, cwd=conversion)
    for name in ["scope.csv", "run.kxs"]:
        path = os.path.join(conversion, name)
        check(os.path.isfile(path) and os.path.getsize(path) > 0, f"{what}: the console run wrote no {name}")
    mistyped = run([lumetra, "-console", "-d", desk, "-SaveSpc", "typo.csv"], expect=1, env=user, cwd=conversion)
    check('"-SaveSpc"' in mistyped.stderr, f"{what}: a mistyped switch is not named:\n{mistyped.stderr}")
    # A C program outside the tree, against the installed hardware library.
    flags = run(["pkg-config", "--cflags", "--libs", "libkorvex-hw"], env=pkg_env).stdout.split()
    for flag in flags:
        check(flag not in ("-I/usr/include", f"-L/usr/lib/{multiarch}"), f"{what}: pkg-config passes the system's {flag} on")
    demo_scope = os.path.join(work, f"demo_scope-{what}")
    rpath = [f"-Wl,-rpath,{library_folder}"] if library_folder else []
    run([compiler, os.path.join(clone, "examples", "demo_scope.c"), "-o", demo_scope, *flags, *rpath], env=pkg_env)
    if os.path.isfile(demo_scope):
        run([demo_scope], env=user)
    for name in LIBRARIES:
        run(["pkg-config", "--exists", "--print-errors", f"libkorvex-{name}"], env=pkg_env)
    consumer = os.path.join(work, f"consumer-{what}")
    os.makedirs(consumer)
    with open(os.path.join(consumer, "CMakeLists.txt"), "w", encoding="utf-8") as f:
        f.write("cmake_minimum_required(VERSION 3.25)\nproject(consumer C)\nfind_package(Korvex REQUIRED)\n"
                f"add_executable(demo_scope {os.path.join(clone, 'examples', 'demo_scope.c')})\n"
                "target_link_libraries(demo_scope PRIVATE Korvex::hw)\n")
    where = [f"-DCMAKE_PREFIX_PATH={cmake_prefix}"] if cmake_prefix else []
    run([cmake, "-S", consumer, "-B", os.path.join(consumer, "build"), *where, f"-DCMAKE_C_COMPILER={compiler}"],
        env=user)
    run([cmake, "--build", os.path.join(consumer, "build")], env=user)
    if os.path.isfile(os.path.join(consumer, "build", "demo_scope")):
        run([os.path.join(consumer, "build", "demo_scope")], env=user)
    # The main headers compile alone; a part header compiles alone or names the header to include.
    include = ["-I", os.path.join(cmake_prefix, "include")] if cmake_prefix else []
    for language, standard in [("c", "c99"), ("c", "c11"), ("c++", "c++17")]:
        for header in [f"libkorvex-{name}.h" for name in LIBRARIES]:
            run([compiler, "-x", language, f"-std={standard}", "-Wall", "-Wextra", "-pedantic", "-Werror",
                 "-fsyntax-only", *include, "-"], input=f"#include <{header}>\n", env=user)
        for part in PART_HEADERS:
            done = subprocess.run([compiler, "-x", language, f"-std={standard}", "-Werror", "-fsyntax-only", *include,
                                   "-"], input=f"#include <libkorvex-hw/{part}.h>\n", capture_output=True, text=True)
            errors = [line for line in done.stderr.splitlines() if ": error: " in line]
            check(done.returncode == 0 or (len(errors) == 1 and "include <libkorvex-hw.h>" in errors[0]),
                  f"{what}: libkorvex-hw/{part}.h alone in {standard} neither compiles nor names its header:\n"
                  f"{done.stderr[-2000:]}")


# The installed tree with the build folder moved away: nothing of it is needed.
moved = build + ".moved"
os.rename(build, moved)
use_installed(in_prefix("bin", "lumetra"), dict(user, PKG_CONFIG_PATH=in_prefix(libdir, "pkgconfig")), prefix,
              in_prefix(libdir), "prefix")
os.rename(moved, build)

# The desktop's files, as their validators read them.
run(["desktop-file-validate", in_prefix("share", "applications", "com.korvex.lumetra.desktop")])
metainfo = in_prefix("share", "metainfo", "com.korvex.lumetra.metainfo.xml")
if shutil.which("appstreamcli"):
    run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
if os.path.isfile(metainfo):
    with open(metainfo, encoding="utf-8") as f:
        text = f.read()
    check(f'<release version="{version}"' in text, f"the metainfo names no release {version}")
    # The software centres offer the program for a plugged-in instrument: the vendor the udev rule grants.
    rule = in_prefix("lib", "udev", "rules.d", "70-lumetra-instruments.rules")
    vendor = re.search(r'ATTR\{idVendor\}=="([0-9a-f]{4})"', open(rule, encoding="utf-8").read()) if os.path.isfile(rule) else None
    check(vendor and f"<modalias>usb:v{vendor.group(1).upper()}p*</modalias>" in text,
          f"the metainfo provides no modalias of the udev rule's vendor {vendor and vendor.group(1)}")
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
missing = run([os.path.join(damaged, "bin", "lumetra"), "-console"], expect=1, env=user, cwd=work)
check("KXResources.KXR" in missing.stderr and os.path.join(damaged, "share", "lumetra") in missing.stderr,
      f"the missing text file is not named with its folder:\n{missing.stderr}")

# A build folder that lacks one of the files installs nothing and names it.
lacking = os.path.join(build, "tools", "unitcalc", "lumetra-unitcalc")
if check(os.path.isfile(lacking), "the build folder holds no lumetra-unitcalc"):
    os.remove(lacking)
    partial = os.path.join(work, "partial-prefix")
    refused = run([cmake, "--install", build, "--prefix", partial], expect=1, env=builder)
    said = " ".join(refused.stderr.split())  # CMake folds the message's lines
    check("lacks tools/unitcalc/lumetra-unitcalc" in said and "--target lumetra-installed-files" in said,
          f"an install from a build lacking a file does not name it and the build command:\n{refused.stderr}")
    check(not os.path.exists(partial) or not files_below(partial),
          f"an install from a build lacking a file copied {files_below(partial)[:5]}")

# The Debian packages, as a maintainer builds them.
packages_folder = os.path.join(work, "packages")
run(["scripts/package.sh", packages_folder], cwd=clone, env=builder)
debs = sorted(f for f in os.listdir(packages_folder) if f.endswith(".deb")) if os.path.isdir(packages_folder) else []
names = sorted(f.split("_", 1)[0] for f in debs)
sonames = [f"libkorvex-{name}{v}" for name, v in zip(LIBRARIES, ["0.17", "0.8", "0.38", "0.8", "1.0", "1.5"])]
# Every package with programs or libraries has its debug information beside it.
with_binaries = ["lumetra"] + sonames
check(names == sorted(["libkorvex-dev", "libkorvex-usb-udev"] + with_binaries + [f"{n}-dbgsym" for n in with_binaries]),
      f"the packages are {names}")
if shutil.which("lintian") and debs:
    linted = run(["lintian", "-EiIL", "+pedantic", "--tag-display-limit", "0",
                  *[os.path.join(packages_folder, d) for d in debs]], env=dict(user, LANG="C.UTF-8"))
    tags = [line for line in linted.stdout.splitlines() if re.match(r"[EW]: ", line)]
    check(not tags, "lintian warns:\n" + "\n".join(tags))
# Crypto++ is the distribution's shared library, named in the packages' dependencies.
for package in ["libkorvex-hw1.5", "lumetra"]:
    deb = next((d for d in debs if d.startswith(f"{package}_")), None)
    if check(deb, f"no {package} package was built"):
        depends = run(["dpkg-deb", "-f", os.path.join(packages_folder, deb), "Depends"]).stdout
        check(re.search(r"\blibcrypto\+\+\d", depends), f"{package} does not depend on Crypto++'s library: {depends}")
for deb in debs:
    fields = run(["dpkg-deb", "-f", os.path.join(packages_folder, deb), "Package", "Section"]).stdout
    section = re.search(r"^Section: (\S+)", fields, re.M)
    package = deb.split("_", 1)[0]
    wanted = ("debug" if package.endswith("-dbgsym") else "libdevel" if package == "libkorvex-dev"
              else "electronics" if package == "lumetra" else "libs")
    check(section and section.group(1) == wanted, f"{package} is in section {section and section.group(1)}, not {wanted}")

# The debug information comes from the distribution's flags, -g and -O2, which the project's own
# -O3 of a release build no longer follows: GCC records each unit's options as its producer, a
# string of the debug information (which dwz moves into a file shared by the package's files).
for deb in (d for d in debs if "-dbgsym_" in d):
    unpacked = os.path.join(work, "dbgsym", deb)
    os.makedirs(unpacked)  # dpkg-deb makes the folder it unpacks into, but not its parents
    run(["dpkg-deb", "-x", os.path.join(packages_folder, deb), unpacked])
    producers = set()
    for path in (os.path.join(unpacked, f) for f in files_below(unpacked) if f.endswith(".debug")):
        strings = subprocess.run(["readelf", "-z", "-p", ".debug_str", path], capture_output=True, text=True).stdout
        producers.update(re.findall(r"^\s*\[\s*[0-9a-f]+\]\s+(GNU C\S* .*)$", strings, re.M))
    flags = [set(p.split()) for p in producers]
    check(producers and all({"-g", "-O2"} <= f and "-O3" not in f for f in flags),
          f"{deb} holds debug information of other flags than -g -O2: {sorted(producers)[:3]}")
    shutil.rmtree(unpacked)


def installed_packages():
    shown = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${db:Status-Status}\n", "lumetra", "lumetra-*", "libkorvex-*"],
                           capture_output=True, text=True).stdout
    return sorted(line.split()[0] for line in shown.splitlines() if line.endswith(" installed"))


if os.geteuid() != 0:
    print("the packages were built and checked, but not installed: that needs root")
elif len(debs) == 2 * len(with_binaries) + 2:
    # One install at a time on the machine: other trees' tests install the same packages.
    with open("/var/lock/lumetra-install-test.lock", "w", encoding="ascii") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if check(not installed_packages(), f"this machine has {installed_packages()} installed: purge them first"):
            try:
                run(["dpkg", "-i", *[os.path.join(packages_folder, d) for d in debs]])
                check(installed_packages() == names, f"installed: {installed_packages()}")
                owned = run(["dpkg", "-L", *names]).stdout.split("\n")
                shipped = sorted(p for p in owned if p and (os.path.isfile(p) or os.path.islink(p)))
                check("/usr/share/applications/com.korvex.lumetra.desktop" in shipped, "no desktop entry installed")
                # The rule comes with a package of its own, which the library that opens the devices
                # recommends, for programs built on it alone.
                rule = "/usr/lib/udev/rules.d/70-lumetra-instruments.rules"
                owner = run(["dpkg", "-S", rule]).stdout.split(":", 1)[0]
                check(owner == "libkorvex-usb-udev", f"the udev rule belongs to {owner!r}, not libkorvex-usb-udev")
                recommended = run(["dpkg-query", "-W", "-f", "${Recommends}", "libkorvex-usb0.8"]).stdout
                check("libkorvex-usb-udev" in recommended, f"libkorvex-usb0.8 recommends {recommended!r}")
                check("/usr/share/doc/lumetra/CHANGELOG.md.gz" in shipped, "no CHANGELOG.md installed")
                for program in PROGRAMS:
                    check(f"/usr/share/man/man1/{program}.1.gz" in shipped, f"no manual page of {program}")
                # Every program and library with the distribution's hardening: position-independent,
                # bound at once, its relocations read-only.
                for binary in [f"/usr/bin/{p}" for p in PROGRAMS] + [
                        os.path.realpath(f"/usr/lib/{multiarch}/libkorvex-{n}.so") for n in LIBRARIES]:
                    header = run(["readelf", "-h", "-d", "-l", "-n", binary]).stdout
                    check("Type:                              DYN" in header, f"{binary} is not position-independent")
                    # The build id that Debian's debug tools expect: 20 bytes of SHA-1, as GNU ld writes it.
                    check(re.search(r"Build ID: [0-9a-f]{40}$", header, re.M), f"{binary} has no 20-byte build id")
                    check(re.search(r"\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW", header), f"{binary} is not bound at once")
                    check("GNU_RELRO" in header, f"{binary} has no read-only relocations")
                pkg_config = run(["pkg-config", "--variable=prefix", "libkorvex-hw"], env=user).stdout.strip()
                check(pkg_config == "/usr", f"the packaged libkorvex-hw.pc names the prefix {pkg_config!r}")
                use_installed("/usr/bin/lumetra", user, "", "", "packages")
            finally:
                run(["dpkg", "--purge", *names])
                check(not installed_packages(), f"still installed after the purge: {installed_packages()}")
                left = [p for p in locals().get("shipped", []) if os.path.lexists(p)]
                left += [p for p in ["/usr/share/doc/lumetra", "/usr/share/lumetra", "/usr/include/libkorvex-hw",
                                     f"/usr/lib/{multiarch}/cmake/Korvex"] if os.path.lexists(p)]
                check(not left, f"the purge left {left[:10]}")
                cached = subprocess.run(["ldconfig", "-p"], capture_output=True, text=True).stdout
                check("libkorvex" not in cached, "the libraries' cache still names libkorvex after the purge")

print("\n".join(failures) if failures else f"the tree installed in {prefix} and the packages work")
sys.exit(1 if failures else 0)
