#!/usr/bin/env node
// Random review histories scheduled by the reference FSRS implementation (npm ts-fsrs, fetched
// by scripts/deps.sh), for the differential test of the C++ scheduler.
//
//   node tools/fsrs/reference.js [COUNT [SEED]]
//
// One line per review: history, retention, elapsed_days, rating, then the stability, difficulty
// and interval after it and the retrievability just before it ("-" at a first review), tab
// separated. The same COUNT and SEED always give the same lines.
'use strict';
const path = require('path');
const os = require('os');

const cache = process.env.MIROKA_CACHE || path.join(os.homedir(), '.cache', 'miroka');
const { FSRS, generatorParameters } =
    require(path.join(cache, 'npm', 'ts-fsrs-5.4.2', 'dist', 'index.cjs'));

const count = Number(process.argv[2] || 3000);
let seed = Number(process.argv[3] || 1) >>> 0;

// mulberry32: small, seedable, the same on every node.
function random() {
  seed = (seed + 0x6d2b79f5) >>> 0;
  let t = seed;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const below = (n) => Math.floor(random() * n);

// Mostly Good, as a child mostly knows what was shown; every grade often enough.
function rating() {
  const x = random();
  return x < 0.2 ? 1 : x < 0.35 ? 2 : x < 0.85 ? 3 : 4;
}

// Same day, on time give or take half the interval, or anywhere up to three times late.
function elapsed(interval) {
  const x = random();
  if (x < 0.2) return 0;
  if (x < 0.6) return Math.max(1, interval + below(interval + 1) - (interval >> 1));
  return 1 + below(Math.min(3 * interval + 2, 5000));
}

const retentions = [0.8, 0.85, 0.9, 0.95];
const schedulers = retentions.map((r) => new FSRS(generatorParameters({
  request_retention: r, enable_fuzz: false, enable_short_term: true })));

const lines = [];
for (let h = 0; h < count; ++h) {
  const which = below(retentions.length);
  const f = schedulers[which];
  const reviews = 1 + below(15);
  let state = null;
  let interval = 0;
  for (let i = 0; i < reviews; ++i) {
    const t = state ? elapsed(interval) : 0;
    const g = rating();
    const r = state ? f.forgetting_curve(t, state.stability) : '-';
    state = f.next_state(state, t, g);
    interval = f.next_interval(state.stability, t);
    lines.push([h, retentions[which], t, g, state.stability, state.difficulty, interval, r]
                   .join('\t'));
  }
}
process.stdout.write(lines.join('\n') + '\n');
