# bash completion for sorvane: its commands, each command's options, slot numbers, and at each place the files
# that go there (save files *.bin, quest files *.que, a folder for export --all).

# Files with the extension given (any case) and folders; every file when none has that extension, since a save
# or quest file may be named otherwise.
_sorvane_files()
{
    local extension=$1 cur=$2 name
    local -a all=() matching=()
    compopt -o filenames 2>/dev/null
    mapfile -t all < <(compgen -f -- "$cur")
    if [[ -n $extension ]]; then
        for name in "${all[@]}"; do
            [[ ! -d $name && ${name,,} == *."$extension" ]] && matching+=("$name")
        done
        if ((${#matching[@]})); then
            matching=()
            for name in "${all[@]}"; do
                [[ -d $name || ${name,,} == *."$extension" ]] && matching+=("$name")
            done
            all=("${matching[@]}")
        fi
    fi
    COMPREPLY+=("${all[@]}")
}

_sorvane_folders()
{
    compopt -o filenames 2>/dev/null
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -d -- "$1")
}

_sorvane()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="list export import add clear restore info help quests swap move history diff"
    local command= all= word i
    local -a operands=()
    COMPREPLY=()

    # The command is the first word that is not an option; the operands are the words after it that are
    # neither options nor the folder of --all.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -z $command ]]; then
            [[ $word == -* ]] || command=$word
            continue
        fi
        case $word in
            --all) all=1; ((i + 1 < COMP_CWORD)) && ((i++)) ;;
            --save) ((i + 1 < COMP_CWORD)) && ((i++)) ;;
            --from | --pin | --unpin) ((i + 1 < COMP_CWORD)) && ((i++)) ;;
            -*) ;;
            *) operands+=("$word") ;;
        esac
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "-h --help --version" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        fi
        return 0
    fi

    if [[ $cur == -* ]]; then
        local options=
        case $command in
            list | info) options="--json" ;;
            export)
                # --all stands for SLOT and QUEST.que: not once a SLOT is given, nor twice.
                options="-f --force"
                [[ -z $all ]] && ((${#operands[@]} < 2)) && options="--all $options"
                ;;
            import | clear | swap | move) options="-y --yes --no-backup" ;;
            add) options="-y --yes --no-backup --skip" ;;
            quests) options="--save -r --recursive --json" ;;
            restore) options="-y --yes --from" ;;
            history) options="--json --pin --unpin" ;;
            diff) options="--json" ;;
        esac
        mapfile -t COMPREPLY < <(compgen -W "$options -h --help" -- "$cur")
        return 0
    fi

    local slots="1 2 3 4 5 6"
    case $command in
        help)
            ((${#operands[@]} == 0)) && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
            ;;
        list)
            ((${#operands[@]} == 0)) && _sorvane_files bin "$cur"
            ;;
        info)
            _sorvane_files que "$cur"
            ;;
        export)
            if [[ $prev == --all ]]; then
                _sorvane_folders "$cur"
            else
                case ${#operands[@]} in
                    0) _sorvane_files bin "$cur" ;;
                    1) [[ -z $all ]] && mapfile -t COMPREPLY < <(compgen -W "$slots" -- "$cur") ;;
                    2) [[ -z $all ]] && _sorvane_files "" "$cur" ;;
                esac
            fi
            ;;
        import)
            case ${#operands[@]} in
                0) _sorvane_files bin "$cur" ;;
                1) mapfile -t COMPREPLY < <(compgen -W "$slots" -- "$cur") ;;
                2) _sorvane_files que "$cur" ;;
            esac
            ;;
        add)
            # SAVE, then any number of quest files.
            if ((${#operands[@]} == 0)); then
                _sorvane_files bin "$cur"
            else
                _sorvane_files que "$cur"
            fi
            ;;
        restore | history)
            # The ID after --from, --pin or --unpin is history's to tell.
            [[ $prev == --from || $prev == --pin || $prev == --unpin ]] && return 0
            ((${#operands[@]} == 0)) && _sorvane_files bin "$cur"
            ;;
        quests)
            # Folders and quest files, any number of them; a save file after --save.
            if [[ $prev == --save ]]; then
                _sorvane_files bin "$cur"
            else
                _sorvane_files que "$cur"
            fi
            ;;
        swap | move)
            case ${#operands[@]} in
                0) _sorvane_files bin "$cur" ;;
                1 | 2) mapfile -t COMPREPLY < <(compgen -W "$slots" -- "$cur") ;;
            esac
            ;;
        diff)
            ((${#operands[@]} < 2)) && _sorvane_files bin "$cur"
            ;;
        clear)
            case ${#operands[@]} in
                0) _sorvane_files bin "$cur" ;;
                1) mapfile -t COMPREPLY < <(compgen -W "$slots" -- "$cur") ;;
            esac
            ;;
    esac
    return 0
} &&
    complete -F _sorvane sorvane
