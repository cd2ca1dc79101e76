# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for vtptool and VultoraSaver.
# Commands and options are read from the program's own help (vtptool
# parses its options from the same help, so every option it takes is
# offered); effect and light names from `vtptool list`.

_vtptool_options()
{
    "$1" "$2" --help 2>/dev/null | sed -n 's/^  \(-[a-zA-Z0-9-]*\)\(, \(--[a-z0-9-]*\)\)\{0,1\}.*/\1 \3/p'
}

_vtptool()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local tool=${COMP_WORDS[0]} command=${COMP_WORDS[1]}
    if [[ $COMP_CWORD -eq 1 ]]; then
        local commands
        commands=$("$tool" --help-all 2>/dev/null | sed -n 's/^  \([a-z][a-z0-9-]*\) .*/\1/p; s/^  \([a-z][a-z0-9-]*\)$/\1/p')
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    case $prev in
        --effect)
            COMPREPLY=($(compgen -W "$("$tool" list effects 2>/dev/null | awk '{print $2}')" -- "$cur"))
            return ;;
        --light)
            COMPREPLY=($(compgen -W "$("$tool" list lights 2>/dev/null | awk '{print $2}')" -- "$cur"))
            return ;;
        --device)
            [[ $command == render ]] && { COMPREPLY=($(compgen -W "software accelerated" -- "$cur")); return; } ;;
        --cull)
            COMPREPLY=($(compgen -W "CCW CW NONE" -- "$cur"))
            return ;;
        --codec)
            COMPREPLY=($(compgen -W "$("$tool" list codecs 2>/dev/null | awk '{print $1}')" -- "$cur"))
            return ;;
        --texture-size)
            COMPREPLY=($(compgen -W "512 1024 2048" -- "$cur"))
            return ;;
        --security)
            COMPREPLY=($(compgen -W "none starttls tls" -- "$cur"))
            return ;;
        --size|--fps|--steps|--quality|--amount|--zoom|--keyframe|--dpi|--depth|--curve-width|--server|--from|--to|--cc|--subject|--name|--user|--helo|--option|--type|--rotate)
            return ;;
    esac
    case $command in
        help)
            [[ $COMP_CWORD -eq 2 ]] && COMPREPLY=($(compgen -W "$("$tool" --help-all 2>/dev/null | sed -n 's/^  \([a-z][a-z0-9-]*\)\( .*\)\{0,1\}$/\1/p')" -- "$cur"))
            return ;;
        list)
            [[ $COMP_CWORD -eq 2 ]] && COMPREPLY=($(compgen -W "effects lights codecs formats" -- "$cur"))
            return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_vtptool_options "$tool" "$command") --help" -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _vtptool vtptool

_vultorasaver()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    if [[ $prev == --project ]]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -X '!*.[vV][tT][pP]' -- "$cur") $(compgen -d -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -W "--project -root -window-id --help --version" -- "$cur"))
}
complete -F _vultorasaver VultoraSaver
