# The environment that every Wine run of Sorvane's shares; sourced by the scripts that start Wine, with the prefix:
#   . scripts/wine-env.sh PREFIX
export WINEPREFIX=$1
export WINEDEBUG=-all                      # Wine's own messages would mix with the programs' output
export LANG=ja_JP.UTF-8                    # Wine's code page follows it: 932, the program's own
export WINEDLLOVERRIDES="mscoree,mshtml="  # a new prefix offers no Mono or Gecko to install
