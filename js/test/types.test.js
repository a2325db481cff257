// index.d.ts declares exactly what the module exports, with the constants'
// values; code using the package as documented compiles, and misuse does not.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { DEV, PACKAGE, fresh } from './package.js';

const ts = createRequire(import.meta.url)(join(DEV, 'typescript'));
const OPTIONS = { strict: true, noEmit: true, target: ts.ScriptTarget.ES2022, module: ts.ModuleKind.NodeNext, moduleResolution: ts.ModuleResolutionKind.NodeNext, types: [] };

test('the declared values are the exported ones', async () => {
  const file = join(PACKAGE, 'index.d.ts');
  const program = ts.createProgram([file], OPTIONS);
  assert.deepEqual(ts.getPreEmitDiagnostics(program).map((d) => ts.flattenDiagnosticMessageText(d.messageText, '\n')), []);
  const checker = program.getTypeChecker();
  const declared = checker.getExportsOfModule(checker.getSymbolAtLocation(program.getSourceFile(file)))
    .filter((s) => (s.flags & ts.SymbolFlags.Alias ? checker.getAliasedSymbol(s) : s).flags & ts.SymbolFlags.Value);
  const module = await fresh();
  assert.deepEqual(declared.map((s) => s.name).sort(), Object.keys(module).sort());
  // The default export's members: every other export, by name.
  const byDefault = checker.getTypeOfSymbol(checker.getAliasedSymbol(declared.find((s) => s.name === 'default')));
  assert.deepEqual(byDefault.getProperties().map((p) => p.name).sort(), Object.keys(module.default).sort());
  assert.deepEqual(Object.keys(module.default).sort(), Object.keys(module).filter((k) => k !== 'default').sort());
  for (const name of ['MAX_SETTING', 'MAX_CHUNK']) {
    const symbol = declared.find((s) => s.name === name);
    assert.equal(checker.typeToString(checker.getTypeOfSymbol(symbol)), String(module[name]), name);
  }
});

test('documented uses compile, and misuse is refused', () => {
  const dir = mkdtempSync(join(tmpdir(), 'longhand-types-'));
  try {
    const file = join(dir, 'use.mts');
    writeFileSync(file, `import * as longhand from ${JSON.stringify(join(PACKAGE, 'index.js'))};
import type { Options, LonghandError, OutputLimitError } from ${JSON.stringify(join(PACKAGE, 'index.js'))};
const a: string = longhand.render('Hi') + longhand.render(new Uint8Array(2), null) + longhand.renderInput(new DataView(new ArrayBuffer(1)), undefined);
const b: string[] = longhand.missingCharacters('Hi', { repertoire: 'program', width: 0, outputLimit: 100, letterSpacing: 1, tailLength: undefined });
const c: number = longhand.memorySize() + longhand.MAX_SETTING + longhand.MAX_CHUNK;
const d: string = longhand.version + longhand.default.render('Hi', { width: 40 }) + longhand.default.MAX_CHUNK;
const o: Options = { repertoire: 'full' };
function code(e: LonghandError): string { return e.code === 'ERR_LONGHAND_OUTPUT_LIMIT' ? String((e as OutputLimitError).limit) : e.code; }
// @ts-expect-error: no such repertoire
longhand.render('Hi', { repertoire: 'latin' });
// @ts-expect-error: options are an object
longhand.render('Hi', 3);
// @ts-expect-error: a number is no text
longhand.render(3);
// @ts-expect-error: an ArrayBuffer is no view
longhand.render(new ArrayBuffer(3));
// @ts-expect-error: no such option
longhand.render('Hi', { letterspacing: 2 });
// @ts-expect-error: a number, not a string
longhand.render('Hi', { width: '10' });
// @ts-expect-error: a constant
longhand.MAX_CHUNK = 3;
// @ts-expect-error: the default export is frozen
longhand.default.render = longhand.render;
export { a, b, c, d, o, code };
`);
    const program = ts.createProgram([file], OPTIONS);
    const problems = ts.getPreEmitDiagnostics(program).map((d) => ts.flattenDiagnosticMessageText(d.messageText, '\n'));
    assert.deepEqual(problems, []);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
