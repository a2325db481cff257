# fish completion for longhand-text
complete -c longhand-text -s w -l width -x -d 'Wrap at this many columns, 0 for none'
complete -c longhand-text -s l -l left -d 'Align blocks to the left'
complete -c longhand-text -s c -l center -d 'Centre blocks within the width'
complete -c longhand-text -s r -l right -d 'Align blocks to the right'
complete -c longhand-text -s p -l paragraphs -d 'Join lines into paragraphs'
complete -c longhand-text -s i -l letter-spacing -x -d 'Extra columns between letters'
complete -c longhand-text -s t -l tail -x -d 'Columns of stroke after each word'
complete -c longhand-text -l program -d 'Draw bytes as longhand does'
complete -c longhand-text -l comment -x -a '"#" // -- ";" "/*" "<!--" hash slash dash semicolon block markup none' -d 'Rows as a comment'
complete -c longhand-text -l format -x -a 'text svg' -d 'Output format'
complete -c longhand-text -l ink -x -d "Colour of the picture's letters"
complete -c longhand-text -l background -x -a none -d "The picture's background"
complete -c longhand-text -l missing -x -a 'warn ignore error' -d 'Characters without a glyph'
complete -c longhand-text -l limit -x -d 'Most bytes of rows for one paragraph, 0 for none'
complete -c longhand-text -s h -l help -d 'Print help and exit'
complete -c longhand-text -l version -d 'Print the version and exit'
