#!/usr/bin/env node
// How often the reading chosen for a character of running text is right: compares, character
// by character, what `miroka-tool context-readings` chooses with what the independent npm
// package pinyin-pro chooses, on public-domain text from chinese-poetry that the template
// lessons do not use (增广贤文, 古文观止, 幼学琼林). Prints the share of agreeing characters over all
// Chinese characters and over those with more than one reading in the pinyin table, with and
// without the built-in polyphonic list, and the characters that disagree most often.
//
// Development only: never run by the tests, never a dependency of the program. pinyin-pro is
// installed into $MIROKA_CACHE/dev/accuracy (outside the source tree) on first use.
//
//   node tools/accuracy/accuracy.mjs [--build DIR] [--chars N] [--errors N] [--dump FILE]

import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { homedir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const build = resolve(option('--build', process.env.MIROKA_BUILD || join(root, 'build')));
const wanted = Number(option('--chars', '8000'));
const errorLines = Number(option('--errors', '25'));
const dump = option('--dump', '');
const cache = process.env.MIROKA_CACHE || join(homedir(), '.cache/miroka');
const poetry = join(cache, 'npm/chinese-poetry-2.0.1/dist');
const tool = join(build, 'program/miroka-tool');
const pinyinProVersion = '3.29.5';

function loadPinyinPro() {
  const dir = join(cache, 'dev/accuracy');
  if (!existsSync(join(dir, 'node_modules/pinyin-pro'))) {
    mkdirSync(dir, { recursive: true });
    execFileSync('npm', ['install', '--silent', '--ignore-scripts', '--no-audit', '--no-fund',
      '--prefix', dir, `pinyin-pro@${pinyinProVersion}`], { stdio: 'inherit' });
  }
  return createRequire(join(dir, 'package.json'))('pinyin-pro');
}

const isHan = (ch) => /\p{Script=Han}/u.test(ch);

// Lines of text, simplified, each keeping only Chinese characters and Chinese punctuation so that
// both readers see exactly the same characters.
function sampleText() {
  const read = (p) => JSON.parse(readFileSync(join(poetry, p), 'utf8'));
  const parts = [];
  const xianwen = read('mengxue/zengguangxianwen.json').content.flatMap((c) => c.paragraphs);
  const guwen = read('mengxue/guwenguanzhi.json').content.flatMap((v) => v.content)
    .flatMap((c) => c.paragraphs);
  const qionglin = read('mengxue/youxueqionglin.json').content.flatMap((c) => c.paragraphs);
  const share = [0.45, 0.3, 0.25];
  [xianwen, guwen, qionglin].map((l) => l.filter((x) => typeof x === 'string')).forEach((lines, k) => {
    let n = 0;
    for (const line of lines) {
      if (n >= wanted * share[k]) break;
      parts.push(line);
      n += [...line].filter(isHan).length;
    }
  });
  const simplified = execFileSync('opencc', ['-c', 't2s.json'], { input: parts.join('\n') })
    .toString('utf8');
  return simplified.split('\n')
    .map((l) => [...l].filter((ch) => isHan(ch) || '，。；：？！、'.includes(ch)).join(''))
    .filter((l) => l.length > 0);
}

function polyphonicCharacters() {
  const count = new Map();
  for (const line of readFileSync(join(build, 'program/tables/pinyin.txt'), 'utf8').split('\n')) {
    const colon = line.indexOf(':');
    if (colon <= 0) continue;
    for (const ch of new Set(line.slice(colon + 1))) count.set(ch, (count.get(ch) || 0) + 1);
  }
  return new Set([...count].filter(([, n]) => n > 1).map(([ch]) => ch));
}

function ourReadings(lines, extra) {
  const out = execFileSync(tool, ['context-readings', ...extra], {
    input: lines.join('\n'), maxBuffer: 1 << 28,
  }).toString('utf8');
  return out.split('\n').filter((l) => l.length > 0).map((l) => l.split('\t'));
}

const normal = (r) => r.replaceAll('ɑ', 'a');

function measure(lines, reference, poly, extra) {
  const ours = ourReadings(lines, extra);
  let at = 0;
  const tally = { all: 0, allRight: 0, poly: 0, polyRight: 0 };
  const errors = new Map();
  const rows = [];
  lines.forEach((line, li) => {
    const chars = [...line];
    chars.forEach((ch, ci) => {
      const [ourCh, reading] = ours[at++];
      if (ourCh !== ch) throw new Error(`out of step at line ${li}: ${ourCh} / ${ch}`);
      if (!isHan(ch)) return;
      const expected = reference[li][ci];
      const right = normal(reading) === expected;
      tally.all++;
      if (right) tally.allRight++;
      if (poly.has(ch)) {
        tally.poly++;
        if (right) tally.polyRight++;
      }
      if (!right) {
        const key = `${ch} ${reading}→${expected}`;
        const e = errors.get(key) || { n: 0, where: [] };
        e.n++;
        if (e.where.length < 3) e.where.push(chars.slice(Math.max(0, ci - 2), ci + 3).join(''));
        errors.set(key, e);
      }
      rows.push(`${ch}\t${reading}\t${expected}\t${right ? '' : 'X'}\t${line}`);
    });
  });
  return { tally, errors, rows };
}

const percent = (a, b) => (b ? ((100 * a) / b).toFixed(2) : '-') + ' %';

const { pinyin } = loadPinyinPro();
const lines = sampleText();
const reference = lines.map((l) => pinyin(l, { type: 'array', toneType: 'symbol', toneSandhi: false }));
lines.forEach((l, i) => {
  if (reference[i].length !== [...l].length) throw new Error(`pinyin-pro out of step: ${l}`);
});
const poly = polyphonicCharacters();

const before = measure(lines, reference, poly, ['--no-builtin']);
const after = measure(lines, reference, poly, []);
const t0 = before.tally, t1 = after.tally;
console.log(`text: ${t1.all} Chinese characters in ${lines.length} lines, ${t1.poly} of them ` +
  'with more than one reading');
console.log(`without the built-in list: all ${percent(t0.allRight, t0.all)}, ` +
  `polyphonic ${percent(t0.polyRight, t0.poly)}`);
console.log(`with the built-in list:    all ${percent(t1.allRight, t1.all)}, ` +
  `polyphonic ${percent(t1.polyRight, t1.poly)}`);
const worst = [...after.errors].sort((a, b) => b[1].n - a[1].n).slice(0, errorLines);
for (const [key, e] of worst) console.log(`  ${e.n}\t${key}\t${e.where.join(' ')}`);
if (dump) writeFileSync(dump, after.rows.join('\n') + '\n');
