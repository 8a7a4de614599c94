#!/usr/bin/env python3
"""How often the program reads a marked character right, measured on the one path a user takes:
`miroka-tool context-readings` with no flags, over the data the build generated (scripts/data.sh).

Two sets: the dev split of the CPP polyphone data set (sentences with one character marked, from
--data; it is read here, never kept in the repository) and the children's check set of the tests
(tests/language/data/childreadings.txt, every bracketed reading). Also the whole companion run's
wall time on the dev split (best of --runs), and bench_contextreadings when it is built.

  python3 bench/readingaccuracy.py [--build DIR] [--data DIR] [--runs N] [--errors N]
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MARK = '\u2581'
TONES = {}
for plain, marked in zip('aeiouü', ['āáǎà', 'ēéěè', 'īíǐì', 'ōóǒò', 'ūúǔù', 'ǖǘǚǜ']):
    for t, m in enumerate(marked, 1):
        TONES[m] = (plain, t)


def numbered(reading):
    """hǎo → hao3, mɑ → ma5, lǜ → lu:4: the data set's spelling."""
    tone, out = 5, ''
    for ch in reading.replace('ɑ', 'a'):
        if ch in TONES:
            ch, tone = TONES[ch]
        out += ch
    return out.replace('ü', 'u:') + str(tone)


def read_texts(tool, texts):
    """The reading of every character of every text, as context-readings prints them."""
    out = subprocess.run([tool, 'context-readings'], input=('\n'.join(texts) + '\n').encode(),
                         capture_output=True, check=True).stdout.decode().split('\n')
    result, line = [], 0
    for t in texts:
        result.append([x.split('\t')[1] for x in out[line:line + len(t)]])
        line += len(t)
    return result


def dev_places(data):
    sents = open(os.path.join(data, 'dev.sent'), encoding='utf-8').read().rstrip('\n').split('\n')
    labels = open(os.path.join(data, 'dev.lb'), encoding='utf-8').read().rstrip('\n').split('\n')
    texts, places = [], []
    for s, label in zip(sents, labels):
        places.append((len(texts), s.index(MARK), label.strip()))
        texts.append(s.replace(MARK, ''))
    return texts, places


def child_places(path):
    texts, places = [], []
    for line in open(path, encoding='utf-8').read().split('\n'):
        if not line or line.startswith('#'):
            continue
        text = ''
        for part in re.split(r'(\([^)]*\))', line):
            if part.startswith('(') and part.endswith(')'):
                places.append((len(texts), len(text) - 1, numbered(part[1:-1])))
            else:
                text += part
        texts.append(text)
    return texts, places


def accuracy(name, tool, texts, places, errors):
    readings = read_texts(tool, texts)
    wrong = collections.Counter()
    right = 0
    for t, at, wanted in places:
        got = readings[t][at]
        got = numbered(got) if got != '-' else '-'
        if got == wanted:
            right += 1
        else:
            wrong[(texts[t][at], got, wanted)] += 1
    print('%s: %d of %d right, %.2f %%' % (name, right, len(places), 100 * right / len(places)))
    for (ch, got, wanted), n in wrong.most_common(errors):
        print('    %s %s for %s: %d' % (ch, got, wanted, n))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default=os.environ.get('MIROKA_BUILD', os.path.join(ROOT, 'build')))
    ap.add_argument('--data', default='/work/shared/data/cpp-dev')
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--errors', type=int, default=10)
    args = ap.parse_args()
    tool = os.path.join(args.build, 'program', 'miroka-tool')
    if not os.path.exists(tool):
        print('no companion in %s (scripts/build.sh, scripts/data.sh)' % tool)
        return 1

    child = child_places(os.path.join(ROOT, 'tests', 'language', 'data', 'childreadings.txt'))
    accuracy("children's check set", tool, *child, args.errors)
    if not os.path.exists(os.path.join(args.data, 'dev.sent')):
        print('no CPP dev split in %s: skipped' % args.data)
        return 0
    texts, places = dev_places(args.data)
    accuracy('CPP dev split', tool, texts, places, args.errors)

    # The whole process as a user starts it: loading, reading, printing.
    text = ('\n'.join(texts) + '\n').encode()
    chars = sum(len(t) for t in texts)
    best = None
    for _ in range(args.runs):
        start = time.perf_counter()
        subprocess.run([tool, 'context-readings'], input=text, stdout=subprocess.DEVNULL,
                       check=True)
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    print('companion, whole process on the dev split: %.0f ms for %d characters '
          '(%.2f µs a character), best of %d' % (best * 1000, chars, best * 1e6 / chars, args.runs))

    bench = os.path.join(args.build, 'bench', 'bench_contextreadings')
    if os.path.exists(bench):
        out = subprocess.run([bench, '--benchmark_filter=BM_ContextReadings$'],
                             capture_output=True, check=True).stdout.decode()
        for line in out.split('\n'):
            if line.startswith('BM_'):
                print('bench_contextreadings: ' + ' '.join(line.split()))
    return 0


if __name__ == '__main__':
    sys.exit(main())
