// Builds the page as one self-contained HTML file: the stylesheet and the
// scripts are inlined, so it works opened from disk (where Chromium loads no
// module file and fetches nothing) as well as from any static server.
//
//   node build.mjs [--out FILE]     (default: dist/longhand.html)
//
// Each module stays a module: its relative imports are replaced by data: URLs
// holding the imported module, built the same way. Nothing is bundled or
// transformed beyond those import paths.
import { readFileSync, writeFileSync, mkdirSync, existsSync } from 'node:fs';
import { dirname, resolve, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

function parseArgs(argv) {
  let out = resolve(here, 'dist', 'longhand.html');
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--out' && i + 1 < argv.length) out = resolve(argv[++i]);
    else throw new Error(`unknown argument ${argv[i]}; usage: node build.mjs [--out FILE]`);
  }
  return { out };
}

// Static `import ... from './x.js'`, `import './x.js'`, `export ... from './x.js'`
// and dynamic `import('./x.js')` with a relative path.
const STATIC_IMPORT = /(\b(?:import|export)\s*(?:[\w$*{}\s,]*?\s*from\s*)?)(['"])(\.{1,2}\/[^'"\n]+)\2/g;
const DYNAMIC_IMPORT = /(\bimport\s*\(\s*)(['"])(\.{1,2}\/[^'"\n]+)\2/g;

function moduleSource(file, seen, chain) {
  if (!existsSync(file)) {
    const from = chain.length ? ` (imported by ${relative(here, chain[chain.length - 1])})` : '';
    throw new Error(`missing ${relative(process.cwd(), file)}${from}; build the WebAssembly module first: `
      + 'cmake --workflow --preset wasm');
  }
  if (chain.includes(file)) throw new Error(`import cycle through ${file}: cannot inline it`);
  if (seen.has(file)) return seen.get(file);
  const source = readFileSync(file, 'utf8');
  if (/\bimport\.meta\b/.test(source)) {
    throw new Error(`${file} uses import.meta, which has no meaning once inlined`);
  }
  const link = (_, head, quote, target) => {
    const dep = resolve(dirname(file), target);
    const url = 'data:text/javascript,' + encodeURIComponent(moduleSource(dep, seen, [...chain, file]));
    return `${head}"${url}"`;
  };
  const rewritten = source.replace(STATIC_IMPORT, link).replace(DYNAMIC_IMPORT, link);
  seen.set(file, rewritten);
  return rewritten;
}

function inlineScript(source, file) {
  if (/<\/script/i.test(source) || /<!--/.test(source)) {
    throw new Error(`${file} contains "</script" or "<!--", which cannot sit in an inline script`);
  }
  return source;
}

export function buildPage() {
  let html = readFileSync(resolve(here, 'index.html'), 'utf8');
  const css = readFileSync(resolve(here, 'style.css'), 'utf8');
  const app = resolve(here, 'app.js');
  const script = inlineScript(moduleSource(app, new Map(), []), app);

  const styleTag = '<link rel="stylesheet" href="style.css">';
  const scriptTag = '<script type="module" src="app.js"></script>';
  if (!html.includes(styleTag) || !html.includes(scriptTag)) {
    throw new Error('index.html no longer links style.css and app.js as the build expects');
  }
  html = html.replace(styleTag, () => `<style>\n${css}</style>`);
  html = html.replace(scriptTag, () => `<script type="module">\n${script}</script>`);
  return html;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    const { out } = parseArgs(process.argv.slice(2));
    const html = buildPage();
    mkdirSync(dirname(out), { recursive: true });
    writeFileSync(out, html);
    console.log(`wrote ${relative(process.cwd(), out) || out} (${html.length} bytes)`);
  } catch (e) {
    console.error(`build.mjs: ${e.message}`);
    process.exit(1);
  }
}
