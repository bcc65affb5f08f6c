#!/usr/bin/env bash
# Sets up a Debian 12 machine for building and running the project, and makes the project's
# Wine prefix. Safe to run again: when everything is in place it only checks.
# Run it, or source it from another script (it then leaves the environment of env.sh behind).

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

packages=(
    wine wine32:i386 wine64 g++-mingw-w64-i686 xvfb xauth
    cmake g++ make libgtest-dev libgmock-dev googletest clang-format clang libbenchmark-dev
    unixodbc unixodbc-dev odbcinst libodbc2:i386
    libsqliteodbc libsqliteodbc:i386 odbc-postgresql odbc-postgresql:i386
    postgresql sqlite3 x11-utils
    # A CJK font, so that Chinese captions and guidance lines are drawn, not boxes.
    fonts-wqy-microhei
    # The line PC's setup program is made with makensis.
    nsis
    # The browser that prints the inspection report, and the PDF tools that read it back.
    chromium poppler-utils
    # The screenshots and LED frames are compressed: zlib for the native tools and, linked
    # statically, for the Windows ones.
    zlib1g-dev libz-mingw-w64-dev
    # The seals of the stored tests are SHA-256 digests from libcrypto (CNG on Windows).
    libssl-dev
)

# Wine runs 32-bit programs through its 32-bit Linux loader. Kernels started without
# IA-32 emulation refuse such binaries; QEMU's user-mode emulator then runs them through
# binfmt_misc. Releases before 8 are far too slow at Wine's address-space reservations, so on
# Debian 12 it comes from bookworm-backports.
qemu_package=qemu-user-static
qemu_minimum_version=1:8
qemu_interpreter=/usr/libexec/qemu-binfmt/i386-binfmt-P
binfmt_dir=/proc/sys/fs/binfmt_misc
i386_elf_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_elf_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
wine32_loader=/usr/lib/wine/wine

# Named after the prefix's configuration: a prefix of an older one is booted again.
prefix_marker=$WINEPREFIX/.inspline-prefix-ready-unmanaged

setup_fail() {
    echo "setup: $*" >&2
    return 1
}

as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        setup_fail "needs root for: $*"
    fi
}

apt_install() {
    as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "$@"
}

# Prints the wanted packages that are not installed, from one dpkg-query call.
# Packages of the machine's own architecture may print with or without ":amd64".
missing_packages() {
    local native status name
    local -A installed=()
    native=$(dpkg --print-architecture)
    while read -r status name; do
        [[ $status == ii ]] && installed[${name%:"$native"}]=1
    done < <(dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' "$@" 2>/dev/null)
    for name in "$@"; do
        [[ -n ${installed[${name%:"$native"}]:-} ]] || echo "$name"
    done
}

install_packages() {
    local missing
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        as_root dpkg --add-architecture i386 || return
    fi
    missing=$(missing_packages "${packages[@]}") || return
    [[ -z $missing ]] && return 0
    echo "setup: installing ${missing//$'\n'/ }"
    as_root apt-get update || return
    # shellcheck disable=SC2086 # one word per package
    apt_install $missing
}

runs_32bit_programs() {
    [[ -x $wine32_loader ]] || setup_fail "$wine32_loader is missing (package wine32:i386)" ||
        return
    "$wine32_loader" --version >/dev/null 2>&1
}

qemu_recent_enough() {
    local version
    version=$(dpkg-query -W -f='${db:Status-Abbrev} ${Version}' "$qemu_package" 2>/dev/null) ||
        return 1
    [[ $version == "ii "* ]] && dpkg --compare-versions "${version#ii }" ge "$qemu_minimum_version"
}

install_qemu() {
    local codename release=()
    # shellcheck source=/dev/null
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    if [[ $codename == bookworm ]]; then
        local sources=/etc/apt/sources.list.d/bookworm-backports.sources
        if [[ ! -f $sources ]]; then
            printf '%s\n' 'Types: deb' 'URIs: http://deb.debian.org/debian' \
                'Suites: bookworm-backports' 'Components: main' \
                'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
                as_root tee "$sources" >/dev/null || return
        fi
        release=(-t bookworm-backports)
    fi
    as_root apt-get update || return
    apt_install "${release[@]}" "$qemu_package" || return
    qemu_recent_enough || setup_fail "$qemu_package $qemu_minimum_version or later is not available"
}

# Registers the emulator for 32-bit x86 binaries. The kernel keeps an open handle on the
# interpreter ("F"), so a registration made before an upgrade is made again.
register_qemu() {
    local fresh=$1 entry=$binfmt_dir/qemu-i386
    if [[ ! -e $binfmt_dir/register ]]; then
        as_root mount -t binfmt_misc binfmt_misc "$binfmt_dir" || return
    fi
    if [[ -e $entry ]]; then
        if [[ $fresh -eq 0 ]] && grep -qx enabled "$entry" &&
            grep -qx "interpreter $qemu_interpreter" "$entry"; then
            return 0
        fi
        echo -1 | as_root tee "$entry" >/dev/null || return
    fi
    printf ':qemu-i386:M::%s:%s:%s:OPF' "$i386_elf_magic" "$i386_elf_mask" "$qemu_interpreter" |
        as_root tee "$binfmt_dir/register" >/dev/null
}

ensure_32bit_programs() {
    local fresh=0
    runs_32bit_programs && return 0
    [[ -x $wine32_loader ]] || return
    if ! qemu_recent_enough; then
        echo "setup: this kernel runs no 32-bit code; installing QEMU's user-mode emulator"
        install_qemu || return
        fresh=1
    fi
    register_qemu "$fresh" || return
    runs_32bit_programs || setup_fail "32-bit programs still do not start through QEMU"
}

prefix_is_64bit() {
    grep -q '^#arch=win64' "$WINEPREFIX/system.reg"
}

# The display of tests and runs has no window manager: Wine places, sizes and maximises its
# windows itself when they are not managed.
boot_prefix() {
    WINEARCH=win64 wineboot -i &&
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null &&
        wineserver -w
}

# A prefix is ready once a boot has finished and left the marker. A prefix without the
# marker that looks whole (an earlier boot of another script) is booted again, which is fast
# and completes what an interrupted boot left out; anything else is made anew.
ensure_prefix() {
    [[ -f $prefix_marker ]] && return 0
    if [[ -f $WINEPREFIX/system.reg ]] && prefix_is_64bit && boot_prefix; then
        touch "$prefix_marker"
        return
    fi
    if [[ -e $WINEPREFIX ]]; then
        echo "setup: remaking the half-made Wine prefix $WINEPREFIX"
        # Fails when no server runs for the prefix, which is what we want.
        wineserver -k || true
        rm -rf "$WINEPREFIX" || return
    fi
    echo "setup: making the Wine prefix $WINEPREFIX (about half a minute)"
    mkdir -p "$(dirname "$WINEPREFIX")" || return
    boot_prefix || setup_fail "wineboot failed for $WINEPREFIX" || return
    prefix_is_64bit || setup_fail "$WINEPREFIX was not made as a 64-bit prefix" || return
    touch "$prefix_marker"
}

# The embedded results database, and the data source "testdata" pointing at it unless one is
# configured already (README: pointing it at PostgreSQL). unixODBC serves both the native
# programs and Wine's odbc32, so one user data source does for both.
results_database=${INSPLINE_RESULTS_DB:-${XDG_DATA_HOME:-$HOME/.local/share}/inspline/testdata.db}

ensure_results_database() {
    local template
    odbcinst -q -s -n testdata >/dev/null 2>&1 && return 0
    echo "setup: creating the results database $results_database and its data source testdata"
    mkdir -p "$(dirname "$results_database")" || return
    if [[ ! -s $results_database ]]; then
        sqlite3 "$results_database" <"$INSPLINE_ROOT/db/schema/sqlite.sql" || return
    fi
    template=$(mktemp) || return
    printf '%s\n' '[testdata]' 'Description=inspline results database (SQLite)' 'Driver=SQLite3' \
        "Database=$results_database" >"$template"
    odbcinst -i -s -h -f "$template" >/dev/null
    local status=$?
    rm -f "$template"
    return "$status"
}

# What only the benchmarks need, installed when one of them runs: gnuplot draws their plots.
bench_packages=(gnuplot-nox)

setup_bench() {
    local missing
    missing=$(missing_packages "${bench_packages[@]}") || return
    [[ -z $missing ]] && return 0
    echo "setup: installing for the benchmarks ${missing//$'\n'/ }"
    as_root apt-get update || return
    # shellcheck disable=SC2086 # one word per package
    apt_install $missing
}

setup_main() {
    install_packages || setup_fail "installing packages failed" || return
    ensure_results_database || setup_fail "creating the results database failed" || return
    ensure_32bit_programs || setup_fail "cannot run 32-bit programs" || return
    ensure_prefix
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    set -euo pipefail
    setup_main
fi
