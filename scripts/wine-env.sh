# The environment that every Wine run of Sorvane's shares; sourced by the scripts that start Wine, with the prefix:
#   . scripts/wine-env.sh PREFIX
export WINEPREFIX=$1
export WINEDEBUG=-all                      # Wine's own messages would mix with the programs' output
# Wine's code page follows LANG; the programs' manifests ask for 932 whatever it is, and the tests run once more
# under SORVANE_WINE_LANG=en_US.UTF-8 (code page 1252) to show it.
export LANG=${SORVANE_WINE_LANG:-ja_JP.UTF-8}
export WINEDLLOVERRIDES="mscoree,mshtml="  # a new prefix offers no Mono or Gecko to install
