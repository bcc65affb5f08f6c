#!/usr/bin/env bash
# The real uninstall.exe in a fresh copy of the Wine prefix, installed into a folder with
# blanks: a silent setup writes every key, value and link of the integration and backs up what
# it takes over; a second setup through the dialog gives back what it unticks; the silent
# uninstall removes it all, leaves a file held open by another process for the restart, never
# touches the list's entries outside the folder, and its batch file removes the utility.
# Further folders show the batch file removing the utility and its folder whatever letters
# their paths and the temp folder's hold.
# Usage: uninstall_setup.sh UNINSTALL_EXE UIDRIVER_EXE FILE_HOLDER_EXE, inside a Wine session.
set -euo pipefail
# Code pages 1252 and 437 for the Windows side, and file names in UTF-8, whatever the caller's
# locale.
export LC_ALL=C.UTF-8

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/env.sh"

usage="usage: uninstall_setup.sh UNINSTALL_EXE UIDRIVER_EXE FILE_HOLDER_EXE"
UNINSTALL_EXE=${1:?$usage}
UIDRIVER_EXE=${2:?$usage}
FILE_HOLDER_EXE=${3:?$usage}

session_prefix=$WINEPREFIX
prefix=$(mktemp -d /tmp/uninstall_setup_prefix.XXXXXX)
outside=$(mktemp -d /tmp/uninstall_setup_outside.XXXXXX)
cleanup() {
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    rm -rf "$prefix" "$outside"
}
trap cleanup EXIT
# The copy is big: a test stopped from outside removes it as well.
trap 'exit 1' INT TERM

fail() {
    echo "uninstall_setup: $*" >&2
    exit 1
}

expect() {
    local what=$1 want=$2 got=$3
    [[ $got == "$want" ]] || fail "$what: expected '$want', got '$got'"
}

# A prefix of this test's own, with a desktop of its own (the project's prefix shares the home
# folder as its desktop).
cp -a "$session_prefix/." "$prefix/"
rm -f "$prefix/wineserver" "$prefix"/*.lock
export WINEPREFIX=$prefix
user_folder="$prefix/drive_c/users/${USER:-$(id -un)}"
desktop="$user_folder/Desktop"
if [[ -L $desktop ]]; then
    rm "$desktop"
fi
mkdir -p "$desktop"
start_prefix() {
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wine wineboot </dev/null >/dev/null 2>&1 || fail "cannot start the test prefix"
}
# Ends the prefix's programs; its server writes the registry files on the way out.
stop_prefix() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
start_prefix

install="$prefix/drive_c/Program Files/Kivora Test"
win_install='C:\Program Files\Kivora Test'
mkdir -p "$install"
cp "$UNINSTALL_EXE" "$install/uninstall.exe"
for name in Kivora.exe kvrext.dll kvrext64.dll kivora.hlp Kvr.txt; do
    echo "$name" >"$install/$name"
done
# A translation whose link names would leave the program group (for C:\Escaped.lnk) or name a
# device: the English names are used.
printf '***messages***\r\n%s="%s"\r\n%s="CON"\r\n' 2ab59d7b \
    '..\..\..\..\..\..\..\..\..\..\..\..\Escaped' 8cc6368e >"$install/uninstall.lng"

# Owners before the setup: ZIP by another program with a template of data and a name, JAR by
# another program, 7-Zip by another program until the uninstall, ACE by none, ".gz" a content
# type only (whether Wine's prefix has one depends on the host's MIME types, so it is set
# here), the KVR volume ".r05" by another program, and ".r50", which the setup never takes, by
# another one with a subkey; ARJ by the system's folder handler, whose backup goes missing
# before the uninstall, and the recovery volumes ".rev" by another program. Whatever the
# project's prefix holds of the archiver goes first.
cat >"$prefix/drive_c/before.reg" <<'EOF'
REGEDIT4

[-HKEY_CURRENT_USER\Software\Kivora]
[-HKEY_LOCAL_MACHINE\Software\Classes\Kivora]
[-HKEY_LOCAL_MACHINE\Software\Classes\Kivora.ZIP]
[-HKEY_LOCAL_MACHINE\Software\Classes\Kivora.REV]
[-HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Kivora archiver]

[HKEY_LOCAL_MACHINE\Software\Classes\.zip]
@="OtherZip.Document"
"Content Type"="application/x-other-zip"

[-HKEY_LOCAL_MACHINE\Software\Classes\.zip\ShellNew]

[HKEY_LOCAL_MACHINE\Software\Classes\.zip\ShellNew]
"Data"=hex:50,4b,05,06,00,00
"ItemName"="Other ZIP archive"

[HKEY_LOCAL_MACHINE\Software\Classes\.jar]
@="jarfile"

[HKEY_LOCAL_MACHINE\Software\Classes\.7z]
@="Other7z.Archive"
"Content Type"="application/x-7z-compressed"

[-HKEY_LOCAL_MACHINE\Software\Classes\.ace]

[HKEY_LOCAL_MACHINE\Software\Classes\.arj]
@="CompressedFolder"

[-HKEY_LOCAL_MACHINE\Software\Classes\.rev]

[HKEY_LOCAL_MACHINE\Software\Classes\.rev]
@="OtherRev.Volume"

[-HKEY_LOCAL_MACHINE\Software\Classes\.gz]

[HKEY_LOCAL_MACHINE\Software\Classes\.gz]
"Content Type"="application/x-gzip"

[-HKEY_LOCAL_MACHINE\Software\Classes\.r05]

[HKEY_LOCAL_MACHINE\Software\Classes\.r05]
@="OtherArchiver.Volume"
"Content Type"="application/x-other-volume"

[-HKEY_LOCAL_MACHINE\Software\Classes\.r50]

[HKEY_LOCAL_MACHINE\Software\Classes\.r50]
@="Other.R50"

[HKEY_LOCAL_MACHINE\Software\Classes\.r50\OpenWithProgids]
"Other.R50"=""
EOF
wine regedit /S 'C:\before.reg' || fail "cannot import the owners before the setup"

ui() {
    wine "$UIDRIVER_EXE" --process uninstall.exe "$@"
}

run_utility() {
    local status=0
    (cd "$install" && wine "$install/uninstall.exe" "$@") >/dev/null 2>&1 || status=$?
    expect "exit code of uninstall.exe $*" 0 "$status"
}

# Checks values of the registry files, written when the prefix stopped. Each line of a table:
# hive (m: local machine, u: current user), key, value name (@: the default value), and "=TEXT"
# for a text, "dword:..." for a number, or "absent"; the value name "[key]" checks that the key
# is "present" or "absent".
check_registry() {
    local failures=0 hive key name want got file text
    while IFS=$'\t' read -r hive key name want; do
        file="$prefix/system.reg"
        [[ $hive == u ]] && file="$prefix/user.reg"
        [[ $name == @ || $name == "[key]" ]] || name="\"$name\""
        if [[ $want == =* ]]; then
            text=${want#=}
            text=${text//\\/\\\\}
            # The registry files write a letter outside ASCII as \x and its code in hex, with
            # four digits when a hex digit follows.
            text=$(perl -CSA -pe 's/([^\x00-\x7f])(?=([0-9A-Fa-f])?)/
                sprintf(defined $2 ? "\\x%04x" : "\\x%x", ord $1)/ge' <<<"$text")
            want="\"${text//\"/\\\"}\""
        fi
        got=$(KEY="[${key//\\/\\\\}]" NAME="$name" awk '
            index(tolower($0), tolower(ENVIRON["KEY"]) " ") == 1 {
                if (ENVIRON["NAME"] == "[key]") { print "present"; exit }
                inkey = 1; next
            }
            inkey && /^\[/ { exit }
            inkey && index($0, ENVIRON["NAME"] "=") == 1 {
                print substr($0, length(ENVIRON["NAME"]) + 2); exit
            }
        ' "$file")
        [[ -n $got ]] || got=absent
        if [[ $got != "$want" ]]; then
            echo "uninstall_setup: $hive $key $name: expected $want, got $got" >&2
            failures=$((failures + 1))
        fi
    done
    ((failures == 0)) || fail "$failures registry values differ"
}

program="$win_install\\Kivora.exe"
clsid='{7C3E5A10-2F4B-11D4-B6A2-5D0C8E1F3A97}'
clsid64='{7C3E5A10-9D61-11D4-B6A2-5D0C8E1F3A97}'
classes='Software\Classes'
uninstall_key='Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Kivora archiver'
app_path_key='Software\Microsoft\Windows\CurrentVersion\App Paths\Kivora.exe'
approved_key='Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved'

run_utility -setup /s
stop_prefix
check_registry <<EOF
m	$app_path_key	@	=$program
m	$app_path_key	Path	=$win_install
m	$classes\Wow6432Node\CLSID\\$clsid	@	=Kivora
m	$classes\Wow6432Node\CLSID\\$clsid\InProcServer32	@	=$win_install\kvrext.dll
m	$classes\Wow6432Node\CLSID\\$clsid\InProcServer32	ThreadingModel	=Apartment
m	$classes\CLSID\\$clsid64	@	=Kivora
m	$classes\CLSID\\$clsid64\InProcServer32	@	=$win_install\kvrext64.dll
m	$classes\CLSID\\$clsid64\InProcServer32	ThreadingModel	=Apartment
m	$classes\Kivora\shellex\ContextMenuHandlers\\$clsid	@	=
m	$classes\Kivora\shellex\PropertySheetHandlers\\$clsid	@	=
m	$classes\Kivora.ZIP\shellex\ContextMenuHandlers\\$clsid	@	=
m	$classes\Kivora.ZIP\shellex\PropertySheetHandlers\\$clsid	@	=
m	$classes\exefile\shellex\PropertySheetHandlers\\$clsid	@	=
m	$classes\Kivora.ZIP\shellex\ContextMenuHandlers\\$clsid64	@	=
m	$classes\Kivora\shellex\DropHandler	@	=$clsid64
m	$classes\Kivora.ZIP\shellex\DropHandler	@	=$clsid64
m	$classes\*\shellex\ContextMenuHandlers\Kivora	@	=$clsid64
m	$classes\Folder\shellex\ContextMenuHandlers\Kivora	@	=$clsid64
m	$classes\Folder\shellex\DragDropHandlers\Kivora	@	=$clsid64
m	$classes\Drive\shellex\DragDropHandlers\Kivora	@	=$clsid64
m	$classes\Directory\shellex\ContextMenuHandlers\Kivora	@	=$clsid64
m	$classes\Directory\shellex\DragDropHandlers\Kivora	@	=$clsid64
m	$approved_key	$clsid	=Kivora shell extension
m	$approved_key	$clsid64	=Kivora shell extension
m	$classes\.kvr	@	=Kivora
m	$classes\.kvr\ShellNew	FileName	=$win_install\kvrnew.dat
m	$classes\.r00	@	=Kivora
m	$classes\.r05	@	=Kivora
m	$classes\.r05	Content Type	absent
m	$classes\.r29	@	=Kivora
m	$classes\.r30	[key]	absent
m	$classes\.r50	@	=Other.R50
m	$classes\.zip	@	=Kivora.ZIP
m	$classes\.zip	Content Type	absent
m	$classes\.zip\ShellNew	FileName	=$win_install\zipnew.dat
m	$classes\.zip\ShellNew	Data	absent
m	$classes\.zip\ShellNew	ItemName	absent
m	$classes\.cab	@	=Kivora
m	$classes\.cab\ShellNew	[key]	absent
m	$classes\.lzh	@	=Kivora
m	$classes\.lha	@	=Kivora
m	$classes\.ace	@	=Kivora
m	$classes\.arj	@	=Kivora
m	$classes\.tgz	@	=Kivora
m	$classes\.uu	@	=Kivora
m	$classes\.tbz	@	=Kivora
m	$classes\.jar	@	=jarfile
m	$classes\.7z	@	=Kivora
m	$classes\.7z	Content Type	absent
m	$classes\.gz	Content Type	absent
m	$classes\.iso	@	=Kivora
m	$classes\.taz	@	=Kivora
m	$classes\Kivora	@	=Kivora archive
m	$classes\Kivora\shell\open\command	@	="$program" "%1"
m	$classes\Kivora\DefaultIcon	@	=$program,0
m	$classes\Kivora.ZIP	@	=Kivora ZIP archive
m	$classes\Kivora.ZIP\shell\open\command	@	="$program" "%1"
m	$classes\Kivora.ZIP\DefaultIcon	@	=$program,0
m	$classes\.rev	@	=Kivora.REV
m	$classes\Kivora.REV	@	=KVR recovery volume
m	$classes\Kivora.REV\shell\open\command	@	="$program" "%1"
m	$classes\Kivora.REV\DefaultIcon	@	=$program,1
m	$uninstall_key	DisplayName	=Kivora archiver
m	$uninstall_key	UninstallString	="$win_install\uninstall.exe"
m	$uninstall_key	QuietUninstallString	="$win_install\uninstall.exe" /s
m	$uninstall_key	DisplayIcon	=$win_install\uninstall.exe
m	$uninstall_key	InstallLocation	=$win_install
m	$uninstall_key	NoModify	dword:00000001
m	$uninstall_key	NoRepair	dword:00000001
u	Software\Kivora\Setup\.zip	Set	dword:00000001
u	Software\Kivora\Setup\.zip	Exist	dword:00000001
u	Software\Kivora\Setup\.zip	Type	=OtherZip.Document
u	Software\Kivora\Setup\.zip	Content	=application/x-other-zip
u	Software\Kivora\Setup\.zip\ShellNew	Data	hex:50,4b,05,06,00,00
u	Software\Kivora\Setup\.zip\ShellNew	ItemName	=Other ZIP archive
u	Software\Kivora\Setup\.r05	Type	=OtherArchiver.Volume
u	Software\Kivora\Setup\.r05	Content	=application/x-other-volume
u	Software\Kivora\Setup\.r00	Exist	dword:00000000
u	Software\Kivora\Setup\.r50	[key]	absent
u	Software\Kivora\Setup\.ace	Exist	dword:00000000
u	Software\Kivora\Setup\.arj	Type	=CompressedFolder
u	Software\Kivora\Setup\.rev	Type	=OtherRev.Volume
u	Software\Kivora\Setup\.lha	Exist	dword:00000000
u	Software\Kivora\Setup\.lha	Set	absent
u	Software\Kivora\Setup\.lzh	Set	dword:00000001
u	Software\Kivora\Setup\.jar	Set	dword:00000000
u	Software\Kivora\Setup\.jar	Exist	absent
u	Software\Kivora\Setup\.iso	Set	dword:00000001
u	Software\Kivora\Setup\Links	Desktop	dword:00000000
u	Software\Kivora\Setup\Links	StartMenu	dword:00000000
u	Software\Kivora\Setup\Links	Programs	dword:00000001
u	Software\Kivora\Setup	ShellExt	dword:00000001
u	Software\Kivora\Setup	CascadedMenu	dword:00000000
u	Software\Kivora\Setup	MenuIcons	dword:00000001
EOF

expect "empty ZIP archive" "504b0506000000000000000000000000000000000000" \
    "$(od -An -tx1 -v "$install/zipnew.dat" | tr -d ' \n')"
expect "empty KVR archive" "4b7672211a0700cf907300000d00000000000000" \
    "$(od -An -tx1 -v "$install/kvrnew.dat" | tr -d ' \n')"

# A link names its target and description both as ANSI and as UTF-16 text.
link_texts() {
    strings -a "$1"
    strings -a -el "$1"
}
check_link() {
    local link=$1 target=$2 texts
    [[ -f $link ]] || fail "no link $link"
    texts=$(link_texts "$link")
    grep -qF "$win_install\\$target" <<<"$texts" || fail "$link does not point at $target"
    grep -qF "Process KVR, ZIP and other archive formats" <<<"$texts" ||
        fail "$link lacks its description"
}
group="$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Kivora"
common_group="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kivora"
check_link "$group/Kivora.lnk" Kivora.exe
check_link "$group/Kivora help.lnk" Kivora.hlp
check_link "$group/Console KVR manual.lnk" Kvr.txt
check_link "$common_group/Kivora.lnk" Kivora.exe
[[ -z $(find "$prefix/drive_c" -iname 'Escaped*') ]] || fail "a link name led out of the group"
start_link="$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Kivora.lnk"
[[ ! -e $start_link ]] || fail "a start menu link was made though not chosen"
[[ ! -e $desktop/Kivora.lnk ]] || fail "a desktop link was made though not chosen"

# The second setup through its dialog: untick ZIP and ACE, tick the desktop (where a link that
# is not the archiver's stays as it is, and the user hears so) and the start menu.
printf 'not the archiver'\''s link' >"$desktop/Kivora.lnk"
start_prefix
(cd "$install" && exec wine "$install/uninstall.exe" -setup) >/dev/null 2>&1 &
utility_pid=$!
ui wait --timeout 30000 box "Kivora Setup" || fail "no setup dialog"
for box in ZIP ACE "Add Kivora to Desktop" "Add Kivora to Start Menu"; do
    ui press "Kivora Setup" "$box" >/dev/null || fail "no check box $box"
done
ui press "Kivora Setup" OK >/dev/null
win_user="C:\\users\\${USER:-$(id -un)}"
ui wait --timeout 30000 box "Kivora archiver" || fail "the kept desktop link was not reported"
expect "setup report" "Kivora archiver"$'\t'"These items were not made by the setup of Kivora and stay:\\n$win_user\\Desktop\\Kivora.lnk" \
    "$(ui boxes | grep '^Kivora archiver')"
ui press "Kivora archiver" OK >/dev/null
# The closing dialog has the same caption, and a "Done" button.
for _ in $(seq 100); do
    ui press "Kivora Setup" Done >/dev/null 2>&1 && break
    sleep 0.3
done
wait "$utility_pid" || fail "the dialog setup ended with an error"
stop_prefix
check_registry <<EOF
m	$classes\.zip	@	=OtherZip.Document
m	$classes\.zip	Content Type	=application/x-other-zip
m	$classes\.zip\ShellNew	Data	hex:50,4b,05,06,00,00
m	$classes\.zip\ShellNew	ItemName	=Other ZIP archive
m	$classes\.zip\ShellNew	FileName	absent
m	$classes\.ace	[key]	absent
m	$classes\.cab	@	=Kivora
u	Software\Kivora\Setup\.zip	Set	dword:00000000
u	Software\Kivora\Setup\.ace	Set	dword:00000000
u	Software\Kivora\Setup\Links	Desktop	dword:00000001
u	Software\Kivora\Setup\Links	StartMenu	dword:00000001
EOF
expect "desktop link after ticking it" "not the archiver's link" "$(cat "$desktop/Kivora.lnk")"
check_link "$start_link" Kivora.exe

# The uninstall, with a folder listed before its files, a file held open, entries that lead
# out of the folder (climbing, absolute, through a link, and devices), and one beyond MAX_PATH
# in folders of the list. Meanwhile ARJ's backup went missing (as when another user made the
# setup), another program added itself to ".cab", which had no key before the setup, ".rev"
# went to a further program, and the user put a file of their own into the program group.
mkdir -p "$install/Formats/Deep"
echo a >"$install/Formats/a.dll"
echo b >"$install/Formats/Deep/b.dll"
echo held >"$install/held.dat"
echo keep >"$prefix/drive_c/outside.txt"
echo keep >"$outside/victim.txt"
ln -s "$outside" "$install/link"
long_a=$(printf 'a%.0s' {1..100})
long_b=$(printf 'b%.0s' {1..100})
long_file="Long\\$long_a\\$long_b\\$(printf 'c%.0s' {1..100}).dll"
mkdir -p "$install/Long/$long_a/$long_b"
echo long >"$install/${long_file//\\//}"
printf '%s\r\n' Formats 'Formats\Deep' 'Formats\a.dll' 'Formats\Deep\b.dll' Kivora.exe \
    kvrext.dll kvrext64.dll kivora.hlp Kvr.txt kvrnew.dat zipnew.dat held.dat \
    '..\..\outside.txt' 'C:\outside.txt' 'link\victim.txt' CON nul.txt uninstall.exe '' \
    uninstall.lng "$long_file" "Long\\$long_a\\$long_b" "Long\\$long_a" Long \
    >"$install/Uninstall.lst"
echo 'kivora.gid' >"$install/kivora.gid"
echo mine >"$group/My notes.txt"
start_prefix
wine reg delete 'HKCU\Software\Kivora\Setup\.arj' /f >/dev/null || fail "cannot remove a backup"
wine reg add 'HKLM\Software\Classes\.cab\OpenWithProgids' /v Other.Cab /d '' /f >/dev/null ||
    fail "cannot add another program to .cab"
wine reg add 'HKLM\Software\Classes\.rev' /ve /d Later.Rev /f >/dev/null ||
    fail "cannot give .rev to another program"
held_marker="$prefix/drive_c/held.marker"
wine "$FILE_HOLDER_EXE" "$win_install\\held.dat" 'C:\held.marker' >/dev/null 2>&1 &
holder_pid=$!
for _ in $(seq 100); do
    [[ -e $held_marker ]] && break
    sleep 0.2
done
[[ -e $held_marker ]] || fail "the holder did not open held.dat"

(cd "$install" && exec wine "$install/uninstall.exe" /s) >/dev/null 2>&1 &
utility_pid=$!
ui wait --timeout 60000 box "Uninstall Kivora" || fail "no final message: $(ui boxes || true)"
group_win="$win_user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Kivora"
expect "final message" "Uninstall Kivora"$'\t'"These file types could not be given back to the programs that had them before Kivora; choose their programs again:\\n.arj\\n\\nThese items were not made by the setup of Kivora and stay:\\n$win_user\\Desktop\\Kivora.lnk\\n$group_win\\My notes.txt\\n\\nYou need to reboot Windows to uninstall Kivora completely.\\n\\nThese entries of Uninstall.lst lie outside the folder of Kivora and were not deleted:\\n..\\..\\outside.txt\\nC:\\outside.txt\\nlink\\victim.txt\\nCON\\nnul.txt" "$(ui boxes)"
ui press "Uninstall Kivora" OK >/dev/null
wait "$utility_pid" || fail "the uninstall ended with an error"
rm -f "$held_marker"
wait "$holder_pid" || true

# The batch file waits 2 s for the utility, then deletes it.
for _ in $(seq 150); do
    [[ -e $install/uninstall.exe ]] || break
    sleep 0.2
done
# The folder keeps the held file and the link, which no entry named.
expect "what the uninstall left in its folder" "held.dat link" "$(cd "$install" && echo *)"
[[ -f $prefix/drive_c/outside.txt && -f $outside/victim.txt ]] ||
    fail "an entry outside the folder was deleted"
pending=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
    /v PendingFileRenameOperations 2>/dev/null | tr -d '\r')
grep -qF "$win_install\\held.dat" <<<"$pending" ||
    fail "held.dat is not scheduled for deletion: $pending"
# Last, the batch file deletes itself from the temp folder.
batch_files() {
    find "$user_folder" -name 'Uninstall_Kvr_*'
}
for _ in $(seq 50); do
    [[ -z $(batch_files) ]] && break
    sleep 0.2
done
[[ -z $(batch_files) ]] || fail "the batch file did not delete itself"
stop_prefix
check_registry <<EOF
m	$classes\.zip	@	=OtherZip.Document
m	$classes\.zip	Content Type	=application/x-other-zip
m	$classes\.zip\ShellNew	Data	hex:50,4b,05,06,00,00
m	$classes\.zip\ShellNew	ItemName	=Other ZIP archive
m	$classes\.zip\ShellNew	FileName	absent
m	$classes\.jar	@	=jarfile
m	$classes\.7z	@	=Other7z.Archive
m	$classes\.7z	Content Type	=application/x-7z-compressed
m	$classes\.gz	Content Type	=application/x-gzip
m	$classes\.kvr	[key]	absent
m	$classes\.r00	[key]	absent
m	$classes\.r05	@	=OtherArchiver.Volume
m	$classes\.r05	Content Type	=application/x-other-volume
m	$classes\.r50	@	=Other.R50
m	$classes\.r50\OpenWithProgids	Other.R50	=
m	$classes\.cab	@	absent
m	$classes\.cab\OpenWithProgids	Other.Cab	=
m	$classes\.arj	@	absent
m	$classes\.lha	[key]	absent
m	$classes\.taz	[key]	absent
m	$classes\.rev	@	=Later.Rev
m	$classes\Kivora	[key]	absent
m	$classes\Kivora.ZIP	[key]	absent
m	$classes\Kivora.REV	[key]	absent
m	$classes\Wow6432Node\CLSID\\$clsid	[key]	absent
m	$classes\CLSID\\$clsid64	[key]	absent
m	$classes\exefile\shellex\PropertySheetHandlers\\$clsid	[key]	absent
m	$classes\Directory\shellex\DragDropHandlers\Kivora	@	absent
m	$approved_key	$clsid	absent
m	$approved_key	$clsid64	absent
m	$uninstall_key	[key]	absent
m	$app_path_key	[key]	absent
u	Software\Kivora	[key]	absent
EOF
for link in "$start_link" "$common_group"; do
    [[ ! -e $link ]] || fail "$link is still there"
done
expect "the user's desktop link" "not the archiver's link" "$(cat "$desktop/Kivora.lnk")"
expect "what stays in the program group" "My notes.txt" "$(cd "$group" && echo *)"
# The utility alone below finds none of the user's items to report.
rm -r "$desktop/Kivora.lnk" "$group"

# Nothing held: the batch file removes the utility with its folder, wherever that lies, and
# then itself from the temp folder. A '%' in the path reaches the
# interpreter as it is (a lone one would send it to the decoy, another program's folder), and
# so does a '!' with delayed expansion switched on for the interpreter; letters outside ASCII
# reach it in the OEM code page it reads the batch file in, or by their short name where that
# code page lacks them ("ã" in a temp folder and in the utility's folder). The temp folder's
# name never reaches the interpreter's command line, where '(', '&' or '%USERPROFILE%' would
# change what it runs.
uninstall_alone() {
    local folder=$1 temp=$2 left
    mkdir -p "$folder" "$temp"
    cp "$UNINSTALL_EXE" "$folder/uninstall.exe"
    echo k >"$folder/Kivora.exe"
    printf 'Kivora.exe\r\n' >"$folder/Uninstall.lst"
    (cd "$folder" && wine "$folder/uninstall.exe" /s) >/dev/null 2>&1 ||
        fail "the uninstall from $folder ended with an error"
    for _ in $(seq 150); do
        left=$(find "$temp" -maxdepth 1 -name 'Uninstall_Kvr_*')
        [[ -e $folder || -n $left ]] || break
        sleep 0.2
    done
    [[ ! -e $folder ]] || fail "the batch file left $folder with $(ls -A "$folder")"
    [[ -z $left ]] || fail "the batch file did not delete itself from $temp: $left"
}
set_temp() {
    local name
    for name in TEMP TMP; do
        wine reg add 'HKCU\Environment' /v "$name" /d "$1" /f >/dev/null || fail "cannot set $name"
    done
}
# The decoys: what a path read wrongly would name. "Kivorā" read through the ANSI code page
# would be C:\Tools\Kivora, whose list names its own files.
for decoy in pct50/Kivora Toolsx Tools/Kivora; do
    mkdir -p "$prefix/drive_c/$decoy"
    echo decoy >"$prefix/drive_c/$decoy/uninstall.exe"
done
echo decoy >"$prefix/drive_c/Tools/Kivora/Kivora.exe"
printf 'Kivora.exe\r\n' >"$prefix/drive_c/Tools/Kivora/Uninstall.lst"
start_prefix
wine reg add 'HKCU\Software\Microsoft\Command Processor' /v DelayedExpansion /t REG_DWORD \
    /d 1 /f >/dev/null || fail "cannot switch delayed expansion on"
# Each line: the utility's folder and the temp folder below C:\.
while IFS='|' read -r folder temp; do
    set_temp "C:\\$temp"
    uninstall_alone "$prefix/drive_c/$folder" "$prefix/drive_c/$temp"
done <<'EOF'
pct50%/Kivora|Temp
Tools!/Kivora!x|Temp (Work) & Co!
Küche|Temp João
Tools/Kivorā|Temp
São Paulo/Kivora|Temp %USERPROFILE% x
EOF
for decoy in pct50/Kivora/uninstall.exe Toolsx/uninstall.exe Tools/Kivora/uninstall.exe \
    Tools/Kivora/Kivora.exe Tools/Kivora/Uninstall.lst; do
    [[ -f $prefix/drive_c/$decoy ]] || fail "an uninstall deleted the decoy C:\\$decoy"
done

# The setup from a folder whose name the ANSI code page lacks, beside the folder its best fit
# names, which holds another installation with a translation of its own: every path of the
# integration names the real folder, the real folder's translation is read, and the uninstall
# knows its links again and removes it all.
real="$prefix/drive_c/Tools/Kivorā"
win_real='C:\Tools\Kivorā'
mkdir -p "$real"
cp "$UNINSTALL_EXE" "$real/uninstall.exe"
for name in Kivora.exe kvrext.dll kivora.hlp Kvr.txt; do
    echo "$name" >"$real/$name"
done
# The key of string 5101, "Kivora archiver": the name in the list of programs.
translation() {
    printf '***messages***\r\n869bb46d="%s"\r\n' "$1"
}
translation Kivora-Archiv >"$real/uninstall.lng"
translation 'Decoy archiver' >"$prefix/drive_c/Tools/Kivora/uninstall.lng"
(cd "$real" && wine "$real/uninstall.exe" -setup /s) >/dev/null 2>&1 ||
    fail "the setup from $win_real ended with an error"
stop_prefix
check_registry <<EOF
m	$app_path_key	@	=$win_real\Kivora.exe
m	$app_path_key	Path	=$win_real
m	$classes\Wow6432Node\CLSID\\$clsid\InProcServer32	@	=$win_real\kvrext.dll
m	$classes\.kvr\ShellNew	FileName	=$win_real\kvrnew.dat
m	$classes\.zip\ShellNew	FileName	=$win_real\zipnew.dat
m	$classes\Kivora\shell\open\command	@	="$win_real\Kivora.exe" "%1"
m	$classes\Kivora\DefaultIcon	@	=$win_real\Kivora.exe,0
m	$classes\Kivora.ZIP\shell\open\command	@	="$win_real\Kivora.exe" "%1"
m	$classes\Kivora.REV\DefaultIcon	@	=$win_real\Kivora.exe,1
m	$uninstall_key	DisplayName	=Kivora-Archiv
m	$uninstall_key	UninstallString	="$win_real\uninstall.exe"
m	$uninstall_key	QuietUninstallString	="$win_real\uninstall.exe" /s
m	$uninstall_key	DisplayIcon	=$win_real\uninstall.exe
m	$uninstall_key	InstallLocation	=$win_real
EOF
# A link's item list names the folders of its target in UTF-16: "Kivorā" is the real folder.
for link in "$group/Kivora.lnk" "$group/Kivora help.lnk" "$group/Console KVR manual.lnk" \
    "$common_group/Kivora.lnk"; do
    [[ -f $link ]] || fail "no link $link"
    LC_ALL=C grep -qaP 'K\x00i\x00v\x00o\x00r\x00\x01\x01\x00\x00' "$link" ||
        fail "$link does not lead into $win_real"
done
start_prefix
printf '%s\r\n' Kivora.exe kvrext.dll kivora.hlp Kvr.txt kvrnew.dat zipnew.dat uninstall.lng \
    >"$real/Uninstall.lst"
(cd "$real" && exec wine "$real/uninstall.exe" /s) >/dev/null 2>&1 &
utility_pid=$!
for _ in $(seq 150); do
    kill -0 "$utility_pid" 2>/dev/null || break
    sleep 0.2
done
if kill -0 "$utility_pid" 2>/dev/null; then
    fail "the uninstall from $win_real waits: $(ui boxes || true)"
fi
wait "$utility_pid" || fail "the uninstall from $win_real ended with an error"
for _ in $(seq 150); do
    [[ -e $real ]] || break
    sleep 0.2
done
[[ ! -e $real ]] || fail "the batch file left $real with $(ls -A "$real")"
stop_prefix
check_registry <<EOF
m	$uninstall_key	[key]	absent
m	$app_path_key	[key]	absent
m	$classes\Kivora	[key]	absent
m	$classes\Wow6432Node\CLSID\\$clsid	[key]	absent
m	$classes\.kvr	[key]	absent
m	$classes\.zip	@	=OtherZip.Document
m	$classes\.zip\ShellNew	FileName	absent
EOF
[[ ! -e $group && ! -e $common_group ]] || fail "the uninstall from $win_real left its links"
expect "the other installation's translation" "$(translation 'Decoy archiver')" \
    "$(cat "$prefix/drive_c/Tools/Kivora/uninstall.lng")"

echo "uninstall_setup: passed"
