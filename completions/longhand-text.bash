# bash completion for longhand-text

_longhand_text() {
    local cur prev
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        -w | --width | -i | --letter-spacing | -t | --tail | --limit | --ink | --background)
            return ;;
    esac
    case $cur in
        --comment=*)
            COMPREPLY=($(compgen -P --comment= -W '"#" // -- ";" "/*" "<!--" hash slash dash semicolon block markup none' -- "${cur#*=}")) ;;
        --format=*)
            COMPREPLY=($(compgen -P --format= -W 'text svg' -- "${cur#*=}")) ;;
        --missing=*)
            COMPREPLY=($(compgen -P --missing= -W 'warn ignore error' -- "${cur#*=}")) ;;
        --background=*)
            COMPREPLY=($(compgen -P --background= -W 'none' -- "${cur#*=}")) ;;
        -*)
            COMPREPLY=($(compgen -W '-w --width= -l --left -c --center -r --right -p --paragraphs
                -i --letter-spacing= -t --tail= --program --comment= --format= --ink= --background=
                --missing= --limit= -h --help --version --' -- "$cur"))
            [[ ${COMPREPLY-} == *= ]] && compopt -o nospace ;;
    esac
}
complete -F _longhand_text longhand-text
