#!/bin/sh
# A program of the Windows build is a 32-bit program of its kind that needs nothing but the system's own DLLs:
# Sorvane.exe a GUI program, sorvane-cli.exe a console program. Neither imports the shell's library (SHELL32), so
# that neither loads it at start for itself: the arguments come from the C runtime, and the window finds the drop's
# calls when a file is dropped.
#   check_imports.sh OBJDUMP EXE gui|console
set -eu
objdump=$1
exe=$2
kind=$3
case "$kind" in
  gui)
    subsystem=00000002
    allowed=" ADVAPI32.DLL COMCTL32.DLL COMDLG32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL "
    needed="KERNEL32.DLL USER32.DLL COMDLG32.DLL MSVCRT.DLL"
    ;;
  console)
    subsystem=00000003
    allowed=" ADVAPI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL "
    needed="KERNEL32.DLL MSVCRT.DLL"
    ;;
  *) echo "usage: check_imports.sh OBJDUMP EXE gui|console" >&2; exit 2 ;;
esac
dump=$("$objdump" -p "$exe")
status=0

echo "$dump" | grep -q 'file format pei-i386' || { echo "not a 32-bit x86 program"; status=1; }
echo "$dump" | grep -Eq "^Subsystem[[:space:]]+$subsystem" || { echo "not a $kind program"; status=1; }

dlls=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr 'a-z' 'A-Z')
for dll in $dlls; do
  if [ "$dll" = SHELL32.DLL ]; then
    echo "imports SHELL32.DLL, which every start would then load"
    status=1
    continue
  fi
  case "$allowed" in
    *" $dll "*) ;;
    *) echo "imports $dll, which is not a system DLL or not one this program needs"; status=1 ;;
  esac
done
for dll in $needed; do
  echo "$dlls" | grep -qx "$dll" || { echo "does not import $dll"; status=1; }
done
[ $status -eq 0 ] && echo "imports:" $dlls
exit $status
