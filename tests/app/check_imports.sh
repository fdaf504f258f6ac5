#!/bin/sh
# Sorvane.exe is a 32-bit Windows GUI program that needs nothing but the system's own DLLs.
#   check_imports.sh OBJDUMP SORVANE.EXE
set -eu
objdump=$1
exe=$2
dump=$("$objdump" -p "$exe")
status=0

echo "$dump" | grep -q 'file format pei-i386' || { echo "not a 32-bit x86 program"; status=1; }
echo "$dump" | grep -Eq '^Subsystem[[:space:]]+00000002' || { echo "not a GUI program"; status=1; }

allowed=" ADVAPI32.DLL COMCTL32.DLL COMDLG32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL SHELL32.DLL USER32.DLL "
dlls=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr 'a-z' 'A-Z')
for dll in $dlls; do
  case "$allowed" in
    *" $dll "*) ;;
    *) echo "imports $dll, which is not a system DLL"; status=1 ;;
  esac
done
for needed in KERNEL32.DLL USER32.DLL COMDLG32.DLL SHELL32.DLL; do
  echo "$dlls" | grep -qx "$needed" || { echo "does not import $needed"; status=1; }
done
[ $status -eq 0 ] && echo "imports:" $dlls
exit $status
