#!/usr/bin/env python3
"""Runs the shared table of longhand-text invocations against one command.

    run_invocations.py --table tests/invocations.json --longhand PATH \
        --lettering PATH -- COMMAND [ARG]...

COMMAND is the command under test (the program, `python3 -m longhand`, or
`node bin/longhand-text.js`). The expected output of each case is made from
the longhand program and the library's render_text (the lettering tool), with
alignment, comments and pictures applied here, in this file's own words, so
that nothing expected comes from the command under test. Exit status 0 when
every case passes; each failure is printed with what differed.
"""
import argparse
import json
import os
import subprocess
import sys

COMMENT = {
    '#': ('', '# ', ''), '//': ('', '// ', ''), '--': ('', '-- ', ''), ';': ('', '; ', ''),
    '/*': ('/*\n', ' * ', ' */\n'), '<!--': ('<!--\n', '', '-->\n'),
}


def lines_of(text):
    rows = text.split('\n')
    if rows and rows[-1] == '':
        rows.pop()
    return rows


def commented(text, style):
    if text == '':
        return text
    open_line, prefix, close_line = COMMENT[style]
    return open_line + ''.join((prefix + row).rstrip(' ') + '\n' for row in lines_of(text)) + close_line


def svg(text, ink, background):
    rows = lines_of(text)
    columns = max((len(r) for r in rows), default=0)
    width, height = columns * 10 + 20, len(rows) * 18 + 20
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">']
    if background is not None:
        out.append(f'<rect width="100%" height="100%" fill="{background}"/>')
    out.append(f'<g fill="{ink}" font-family=\'"DejaVu Sans Mono", ui-monospace, monospace\' font-size="16">')
    for r, row in enumerate(rows):
        y = 10 + r * 18 + 14
        length = f' textLength="{len(row) * 10}" lengthAdjust="spacingAndGlyphs"' if row else ''
        escaped = row.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')
        out.append(f'<text x="10" y="{y}" xml:space="preserve"{length}>{escaped}</text>')
    out += ['</g>', '</svg>', '']
    return '\n'.join(out)


def aligned(text, how, within):
    rows = lines_of(text)
    out = []
    for b in range(0, len(rows), 6):
        block = rows[b:b + 6]
        pad = max(0, within - max(len(r) for r in block))
        if how == 'center':
            pad //= 2
        out += [' ' * pad + r for r in block]
    return ''.join(r + '\n' for r in out)


def piece_bytes(piece, tools):
    if 'text' in piece:
        return piece['text'].encode()
    if 'longhand' in piece:
        made = piece['longhand']
        run = subprocess.run([tools.longhand] + made.get('args', []), input=made.get('stdin', '').encode(),
                             capture_output=True, check=True)
        return run.stdout
    made = piece['render']
    text = bytes.fromhex(made['text_hex']) if 'text_hex' in made else made['text'].encode()
    argv = [tools.lettering, '-i', str(made.get('letter_spacing', 1)), '-t', str(made.get('tail_length', 1)),
            '-w', str(made.get('width', 0))]
    if made.get('repertoire', 'full') == 'full':
        argv.append('--full')
    out = subprocess.run(argv, input=text, capture_output=True, check=True).stdout
    if 'align' in piece:
        out = aligned(out.decode(), piece['align'], piece['within']).encode()
    return out


def expected_stdout(case, tools):
    out = b''.join(piece_bytes(p, tools) for p in case.get('stdout', []))
    if 'stdout_comment' in case:
        out = commented(out.decode(), case['stdout_comment']).encode()
    if 'stdout_svg' in case:
        out = svg(out.decode(), case['stdout_svg']['ink'], case['stdout_svg']['background']).encode()
    return out


def run_case(case, command, tools):
    env = {k: v for k, v in os.environ.items() if k != 'COLUMNS'}
    env.update(case.get('env', {}))
    stdin = bytes.fromhex(case['stdin_hex']) if 'stdin_hex' in case else case.get('stdin', '').encode()
    to = case.get('stdout_to', 'pipe')
    if to == 'pipe':
        run = subprocess.run(command + case['args'], input=stdin, env=env, capture_output=True)
        return run.returncode, run.stdout, run.stderr
    with open('/dev/full', 'wb') as full:
        run = subprocess.run(command + case['args'], input=stdin, env=env, stderr=subprocess.PIPE,
                             stdout=full if to == '/dev/full' else subprocess.DEVNULL,
                             preexec_fn=(lambda: os.close(1)) if to == 'closed' else None)
    return run.returncode, None, run.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--table', required=True)
    parser.add_argument('--longhand', required=True)
    parser.add_argument('--lettering', required=True)
    parser.add_argument('command', nargs='+')
    tools = parser.parse_args()
    with open(tools.table, encoding='utf-8') as f:
        cases = json.load(f)['cases']
    failed = 0
    for case in cases:
        status, out, err = run_case(case, tools.command, tools)
        problems = []
        if status != case['status']:
            problems.append(f'status {status}, expected {case["status"]}')
        if err != case['stderr'].encode():
            problems.append(f'stderr {err!r}, expected {case["stderr"].encode()!r}')
        if out is not None:
            if 'stdout_starts_with' in case:
                if not out.startswith(case['stdout_starts_with'].encode()):
                    problems.append(f'stdout starts {out[:80]!r}')
            else:
                want = expected_stdout(case, tools)
                if out != want:
                    problems.append(f'stdout differs:\n--- got\n{out.decode(errors="replace")}'
                                    f'--- expected\n{want.decode(errors="replace")}')
        if problems:
            failed += 1
            print(f'FAIL {case["name"]}: {case["args"]}')
            for p in problems:
                print('  ' + p)
    print(f'{len(cases) - failed} of {len(cases)} invocations passed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
