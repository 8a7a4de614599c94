#!/usr/bin/env python3
"""Learns the word reader's context rules (contextrules.txt beside this script) from the dev split
of the CPP polyphone data set, and reports how often the program reads its marked characters right,
measured by k-fold cross-validation: the sentences are dealt into k folds (sentence i into fold
i mod k); each fold is read by the real program (miroka-tool context-readings --rules) with rules
learned from the other folds only, so no sentence is read with a rule learned from itself.

Rules are learned from encyclopaedia sentences, and a child reads lessons and picture books: a
rule that misreads any place of the children's check set (tests/language/data/childreadings.txt)
is left out, in every fold as in the rules written.

Development only: needs a build with generated data (scripts/data.sh). The data set stays outside
the repository; the rules are counts over it (Apache License 2.0, see README.md here).

  python3 tools/polyphone/learn.py [--data DIR] [--build DIR] [--folds K] [--check FILE]
                                   [--no-write]
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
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


def tool(build, args, text):
    exe = os.path.join(build, 'program', 'miroka-tool')
    return subprocess.run([exe] + args, input=text.encode(), capture_output=True,
                          check=True).stdout.decode()


def read_sentences(data):
    sents = open(os.path.join(data, 'dev.sent'), encoding='utf-8').read().rstrip('\n').split('\n')
    labels = open(os.path.join(data, 'dev.lb'), encoding='utf-8').read().rstrip('\n').split('\n')
    rows = []
    for s, label in zip(sents, labels):
        at = s.index(MARK)
        rows.append({'text': s.replace(MARK, ''), 'at': at, 'label': label.strip()})
    return rows


def readings(build, rows, rules):
    """The program's reading of each row's marked character, in the data set's spelling."""
    out = tool(build, ['context-readings', '--rules', rules],
               '\n'.join(r['text'] for r in rows) + '\n').split('\n')
    result, line = [], 0
    for r in rows:
        chars = out[line:line + len(r['text'])]
        line += len(r['text'])
        ch, reading = chars[r['at']].split('\t')
        result.append(numbered(reading) if reading != '-' else '-')
    return result


def annotate(build, rows, empty_rules):
    words = tool(build, ['segment'], '\n'.join(r['text'] for r in rows) + '\n').split('\n')
    base = readings(build, rows, empty_rules)
    for r, line, b in zip(rows, words, base):
        pos = 0
        for w in line.split('\t'):
            if pos <= r['at'] < pos + len(w):
                r['word'], r['index'] = w, r['at'] - pos
            pos += len(w)
        t, a = r['text'], r['at']
        r['ch'] = t[a]
        r['prev'] = t[a - 1] if a > 0 else '^'
        r['next'] = t[a + 1] if a + 1 < len(t) else '$'
        r['base'] = b


def learn(rows):
    """Rules as lines: a rule is kept only where it changes what the reader would say anyway."""
    counts = collections.defaultdict(collections.Counter)
    for r in rows:
        ch, label = r['ch'], r['label']
        if len(r['word']) > 1:
            counts[('w', ch, '%s|%d' % (r['word'], r['index']), r['base'])][label] += 1
        else:
            counts[('pn', ch, r['prev'] + r['next'], r['base'])][label] += 1
            counts[('p', ch, r['prev'], '')][label] += 1
            counts[('n', ch, r['next'], '')][label] += 1
            counts[('c', ch, '', '')][label] += 1
    best = {}
    for key, c in counts.items():
        best.setdefault(key[:3], collections.Counter()).update(c)
    best = {k: c.most_common(1)[0][0] for k, c in best.items()}
    lines = []
    for (kind, ch, ctx), reading in sorted(best.items()):
        if kind == 'w':
            bases = {k[3] for k in counts if k[:3] == (kind, ch, ctx)}
            if bases == {reading}:
                continue
        elif kind in ('p', 'n'):
            if best.get(('c', ch, '')) == reading:
                continue
        elif kind == 'pn':
            p, n = ctx[0], ctx[1:]
            fallback = best.get(('p', ch, p)) if best.get(('p', ch, p)) != best.get(('c', ch, '')) else None
            if fallback is None:
                fallback = best.get(('n', ch, n)) if best.get(('n', ch, n)) != best.get(('c', ch, '')) else None
            if fallback is None:
                fallback = best.get(('c', ch, ''))
            if fallback == reading:
                continue
        lines.append('\t'.join((kind, ch, ctx, reading)))
    return lines


def read_check(path):
    """The check set's places: "长(cháng)江" → text 长江, cháng wanted at 0."""
    rows = []
    for line in open(path, encoding='utf-8').read().split('\n'):
        if not line or line.startswith('#'):
            continue
        text, wanted = '', []
        for part in re.split(r'(\([^)]*\))', line):
            if part.startswith('(') and part.endswith(')'):
                wanted.append((len(text) - 1, numbered(part[1:-1])))
            else:
                text += part
        rows.append({'text': text, 'wanted': wanted})
    return rows


def annotate_check(build, rows, empty_rules):
    """Each check place with the reader's cut around it and its reading without rules."""
    texts = '\n'.join(r['text'] for r in rows) + '\n'
    words = tool(build, ['segment'], texts).split('\n')
    out = tool(build, ['context-readings', '--rules', empty_rules], texts).split('\n')
    places, line = [], 0
    for r, cut in zip(rows, words):
        base = [numbered(x.split('\t')[1]) if x.split('\t')[1] != '-' else '-'
                for x in out[line:line + len(r['text'])]]
        line += len(r['text'])
        starts, pos = [], 0
        for w in cut.split('\t'):
            starts.append((pos, w))
            pos += len(w)
        t = r['text']
        for at, reading in r['wanted']:
            word, index = next((w, at - p) for p, w in starts if p <= at < p + len(w))
            places.append({'ch': t[at], 'word': word, 'index': index,
                           'prev': t[at - 1] if at > 0 else '^',
                           'next': t[at + 1] if at + 1 < len(t) else '$',
                           'base': base[at], 'wanted': reading, 'text': t})
    return places


def firing(rules, place):
    """The key of the rule the reader applies at a place, or None: the order of WordReader."""
    ch = place['ch']
    if len(place['word']) > 1:
        keys = [('w', ch, '%s|%d' % (place['word'], place['index']))]
    else:
        keys = [('pn', ch, place['prev'] + place['next']), ('p', ch, place['prev']),
                ('n', ch, place['next']), ('c', ch, '')]
    return next((k for k in keys if k in rules), None)


def keep_right(lines, places):
    """The rules less those that misread a check place; one left out may let a wider one fire,
    so the check goes on until none misreads."""
    rules = collections.OrderedDict()
    for line in lines:
        kind, ch, ctx, reading = line.split('\t')
        rules[(kind, ch, ctx)] = reading
    dropped = True
    while dropped:
        dropped = False
        for place in places:
            key = firing(rules, place)
            if key is not None and rules[key] != place['wanted']:
                del rules[key]
                dropped = True
    return ['\t'.join(k + (v,)) for k, v in rules.items()]


def check_figures(rules, places):
    """How many check places the reader gets right with the rules: (right, all)."""
    right = sum(rules.get(firing(rules, p), p['base']) == p['wanted'] for p in places)
    return right, len(places)


HEADER = ('# Context rules of the word reader, learned by tools/polyphone/learn.py from the dev split\n'
          '# of the CPP polyphone data set (Apache License 2.0; see tools/polyphone/README.md).\n'
          '# kind<TAB>character<TAB>context<TAB>reading\n')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--data', default='/work/shared/data/cpp-dev')
    ap.add_argument('--build', default=os.environ.get('MIROKA_BUILD', os.path.join(ROOT, 'build')))
    ap.add_argument('--folds', type=int, default=10)
    ap.add_argument('--check', default=os.path.join(ROOT, 'tests', 'language', 'data',
                                                    'childreadings.txt'))
    ap.add_argument('--no-write', action='store_true')
    args = ap.parse_args()
    rows = read_sentences(args.data)
    with tempfile.TemporaryDirectory() as tmp:
        empty = os.path.join(tmp, 'empty.txt')
        open(empty, 'w').write('#\n')
        annotate(args.build, rows, empty)
        places = annotate_check(args.build, read_check(args.check), empty)
        print('children\'s check set without rules: %d of %d right'
              % check_figures({}, places))
        base_right = sum(r['base'] == r['label'] for r in rows)
        print('without rules: %.2f %% of %d' % (100 * base_right / len(rows), len(rows)))
        right = 0
        for k in range(args.folds):
            train = [r for i, r in enumerate(rows) if i % args.folds != k]
            test = [r for i, r in enumerate(rows) if i % args.folds == k]
            path = os.path.join(tmp, 'fold%d.txt' % k)
            open(path, 'w', encoding='utf-8').write(
                HEADER + '\n'.join(keep_right(learn(train), places)) + '\n')
            got = readings(args.build, test, path)
            right += sum(g == r['label'] for g, r in zip(got, test))
        print('%d-fold cross-validation: %.2f %% of %d' % (args.folds, 100 * right / len(rows),
                                                           len(rows)))
    learned = learn(rows)
    lines = keep_right(learned, places)
    print('%d rules learned, %d misread the children\'s check set and are left out'
          % (len(learned), len(learned) - len(lines)))
    print('children\'s check set with the rules kept: %d of %d right'
          % check_figures(dict(((k, c, x), r) for k, c, x, r in (l.split('\t') for l in lines)),
                          places))
    if not args.no_write:
        path = os.path.join(HERE, 'contextrules.txt')
        open(path, 'w', encoding='utf-8').write(HEADER + '\n'.join(lines) + '\n')
        print('%d rules, %d bytes in %s' % (len(lines), os.path.getsize(path), path))


if __name__ == '__main__':
    sys.exit(main())
