#!/bin/sh
# sorvane-cli.exe is a 32-bit Windows console program that needs nothing but the system's own DLLs.
#   check_console_program.sh OBJDUMP SORVANE-CLI.EXE
set -eu
dump=$("$1" -p "$2")
status=0

echo "$dump" | grep -q 'file format pei-i386' || { echo "not a 32-bit x86 program"; status=1; }
echo "$dump" | grep -Eq '^Subsystem[[:space:]]+00000003' || { echo "not a console program"; status=1; }

allowed=" ADVAPI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL "
dlls=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr 'a-z' 'A-Z')
for dll in $dlls; do
  case "$allowed" in
    *" $dll "*) ;;
    *) echo "imports $dll, which is not a system DLL"; status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "imports:" $dlls
exit $status
