#!/usr/bin/env python3
"""Times the companion's `miroka-tool context-readings` (no flags, as shipped) against npm
pinyin-pro on the same input, side by side: each a whole process, from start to the last reading
printed, best of --runs, the two taking turns so that neither gets a quieter machine. Also how
often each reads the marked characters of the input right, so that speed is not bought with
accuracy.

The input is the dev split of the CPP polyphone data set (--data; read here, never kept in the
repository). pinyin-pro is fetched with `npm pack` into the project's npm cache the first time
(no dependencies, no scripts run), the way scripts/deps.sh fetches the packages the data needs.

  python3 bench/readingspeed.py [--build DIR] [--data DIR] [--runs N]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from readingaccuracy import ROOT, dev_places, numbered  # noqa: E402

PINYIN_PRO = 'pinyin-pro@3.29.5'

# Reads standard input line by line and prints every character with its reading, one a line, as
# context-readings does: pinyin-pro's own word segmentation and polyphone choice.
NODE_READER = r'''
const { pinyin } = require(process.argv[2]);
const lines = require('fs').readFileSync(0, 'utf8').split('\n');
const out = [];
for (const line of lines) {
  const chars = Array.from(line);
  if (chars.length === 0) continue;
  // One reading a character (other characters come back as themselves).
  const readings = pinyin(line, { type: 'array', toneType: 'symbol' });
  for (let i = 0; i < chars.length; ++i) out.push(chars[i] + '\t' + (readings[i] || '-'));
}
process.stdout.write(out.join('\n') + '\n');
'''


def pinyin_pro():
    """The unpacked package folder, fetched once."""
    cache = os.environ.get('MIROKA_CACHE', os.path.join(os.path.expanduser('~'), '.cache', 'miroka'))
    name, version = PINYIN_PRO.rsplit('@', 1)
    folder = os.path.join(cache, 'npm', '%s-%s' % (name, version))
    if not os.path.exists(os.path.join(folder, 'package.json')):
        os.makedirs(folder, exist_ok=True)
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run(['npm', 'pack', '--silent', '--ignore-scripts', PINYIN_PRO], cwd=tmp,
                           check=True, stdout=subprocess.DEVNULL)
            archive = next(f for f in os.listdir(tmp) if f.endswith('.tgz'))
            subprocess.run(['tar', '-xzf', os.path.join(tmp, archive), '-C', folder,
                            '--strip-components=1'], check=True)
    return folder


def timed(command, text):
    start = time.perf_counter()
    out = subprocess.run(command, input=text, capture_output=True, check=True).stdout
    return time.perf_counter() - start, out.decode()


def right(out, texts, places):
    lines = out.split('\n')
    starts, at = [], 0
    for t in texts:
        starts.append(at)
        at += len(t)
    hits = 0
    for t, pos, wanted in places:
        reading = lines[starts[t] + pos].split('\t')[1]
        hits += (numbered(reading) if reading != '-' else '-') == wanted
    return hits


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default=os.environ.get('MIROKA_BUILD', os.path.join(ROOT, 'build')))
    ap.add_argument('--data', default='/work/shared/data/cpp-dev')
    ap.add_argument('--runs', type=int, default=5)
    args = ap.parse_args()
    tool = os.path.join(args.build, 'program', 'miroka-tool')
    if not os.path.exists(tool):
        print('no companion in %s (scripts/build.sh, scripts/data.sh)' % tool)
        return 1
    if not os.path.exists(os.path.join(args.data, 'dev.sent')):
        print('no CPP dev split in %s' % args.data)
        return 1
    texts, places = dev_places(args.data)
    text = ('\n'.join(texts) + '\n').encode()
    chars = sum(len(t) for t in texts)
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, 'read.js')
        open(script, 'w').write(NODE_READER)
        runners = {'companion': [tool, 'context-readings'],
                   'pinyin-pro': ['node', script, pinyin_pro()]}
        best, outs = {}, {}
        for _ in range(args.runs):
            for name, command in runners.items():
                took, outs[name] = timed(command, text)
                best[name] = min(best.get(name, took), took)
    print('%d sentences, %d characters, %d marked; best of %d whole runs each'
          % (len(texts), chars, len(places), args.runs))
    for name in runners:
        hits = right(outs[name], texts, places)
        print('%-11s %6.0f ms  %5.2f µs a character  %5.2f %% of the marked read right'
              % (name, best[name] * 1000, best[name] * 1e6 / chars, 100 * hits / len(places)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
