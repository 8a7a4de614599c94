#!/usr/bin/env python3
"""Learns the word reader's context model (contextrules.txt beside this script) from the dev split
of the CPP polyphone data set, and reports how often the program reads its marked characters right,
measured by k-fold cross-validation: the sentences are dealt into k folds (sentence i into fold
i mod k); each fold is read by the real program (miroka-tool context-readings --rules) with a model
learned from the other folds only, so no sentence is read with weights learned from itself.

The model is one small linear classifier a character (an averaged perceptron): its features are
the word the character stands in, the characters one and two before and after it, the words
before and after its own, whether a numeral comes right before it, and whether it is the reading
the word list gives (weighed apart for a word's reading and for a character's alone, and a word's
never below one update). Neighbours that are only punctuation or the sentence's edge teach
nothing: one sentence would otherwise move the character after every comma. There is no weight for a reading as such: where the context says nothing,
the word list's reading stands, and that list comes from everyday use, not from the data set's
encyclopaedia sentences.

A child reads lessons and picture books: every place of the check set must read right, the
children's sentences (tests/language/data/childreadings.txt) and the template lessons' reviewed
readings (templatereadings.txt beside them). Words read by hand (reviewedwords.txt here, which the
generator gives no cost) keep their reading: the model is not asked there. Where the model learned from the data
set misreads one, the place's narrow context (the word, both neighbours, the two characters
before or after) is taught the wanted reading until every place reads right; the wider features
are never changed for it, so one sentence cannot move the reading of the character everywhere.
Contexts reviewed by hand (reviewedcontexts.txt here) keep a fixed weight for their reading.
The figure for the check set held out (--check-folds) tells how the model does on children's
sentences it was not taught.

Development only: needs a build with generated data (scripts/data.sh). The data set stays outside
the repository; the model is counts over it (Apache License 2.0, see README.md here).

  python3 tools/polyphone/learn.py [--data DIR] [--build DIR] [--folds K] [--check FILE]
                                   [--check-folds K] [--no-write]
"""
import argparse
import collections
import os
import random
import re
import subprocess
import sys
import tempfile
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
MARK = '\u2581'
TONES = {}
for plain, marked in zip('aeiouü', ['āáǎà', 'ēéěè', 'īíǐì', 'ōóǒò', 'ūúǔù', 'ǖǘǚǜ']):
    for t, m in enumerate(marked, 1):
        TONES[m] = (plain, t)
NUMERALS = set('0123456789零一二三四五六七八九十百千万亿两几')
EPOCHS = 12
# A weight is stored as a whole number of this many hundredths of an update.
SCALE = 100
# The lowest stored weight: smaller ones change almost no reading and only cost room.
MIN_WEIGHT = 5
# The features a check place may be taught by: narrow enough to leave other sentences alone.
NARROW = ('w', 'x', 'P', 'N')
# The features left out, in turn, of a character whose classifier misreads the check set: first
# none, then the character's own leaning (c), then everything but the narrow context.
NARROWING = ((), ('c',), ('c', 'p', 'n', 'a', 'z', 'k'))
# The weight of a context reviewed by hand (reviewedcontexts.txt): above the word list's own
# reading and what a few sentences of the data set can add, below what teaching a check place adds.
REVIEWED_WEIGHT = 3 * SCALE
# Features only a context reviewed by hand uses: the neighbours of a character standing alone.
REVIEWED_ONLY = ('L', 'R')
# Features of the neighbouring characters and words, which say nothing when those are only
# punctuation or the sentence's edge: learned from one sentence, "after a comma" would move the
# character after every comma (，调皮 read diào).
NEIGHBOUR_KINDS = 'pnxPNaz'


def informative(feature):
    return feature[0] not in NEIGHBOUR_KINDS or not all(
        ch in '^$' or unicodedata.category(ch)[0] in 'PSZ' for ch in feature[1:])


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


def word_list(build):
    """The generated word list: word → (its readings in the data set's spelling, "-" unknown,
    and whether it was reviewed by hand: the generator gives those no cost)."""
    words = {}
    path = os.path.join(build, 'program', 'tables', 'words.txt')
    for line in open(path, encoding='utf-8'):
        parts = line.rstrip('\n').split('\t')
        if len(parts) == 3 and not line.startswith('#'):
            words[parts[0]] = ([numbered(r) if r != '-' else '-' for r in parts[2].split(' ')],
                               parts[1] == '0')
    return words


def read_sentences(data):
    """Every split in the folder (name.sent with name.lb beside it, dev first): more annotated
    sentences, where there are any, go into the same folds."""
    names = sorted((f[:-5] for f in os.listdir(data) if f.endswith('.sent')
                    and os.path.exists(os.path.join(data, f[:-5] + '.lb'))),
                   key=lambda n: (n != 'dev', n))
    rows = []
    for name in names:
        sents = open(os.path.join(data, name + '.sent'), encoding='utf-8').read().rstrip('\n')
        labels = open(os.path.join(data, name + '.lb'), encoding='utf-8').read().rstrip('\n')
        for s, label in zip(sents.split('\n'), labels.split('\n')):
            at = s.index(MARK)
            rows.append({'text': s.replace(MARK, ''), 'wanted': [(at, label.strip())]})
    return rows


def read_check(path):
    """The check set's sentences: "长(cháng)江" → text 长江, cháng wanted at 0."""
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


def read_template(build, path):
    """The template lessons' reviewed places (templatereadings.txt: title, 1-based position in the
    lesson's content, character, reading) as sentences with readings wanted, like the check set."""
    content = {}
    lessons = os.path.join(build, 'program', 'xuehanzi.jpg')
    for line in open(lessons, 'rb').read().split(b'\n'):
        text = line.decode('gb18030', 'replace').strip()
        if text.find('$') > 0:
            content[text[:text.index('$')]] = text[text.index('$') + 1:]
    wanted = collections.defaultdict(list)
    for line in open(path, encoding='utf-8'):
        f = line.rstrip('\n').split('\t')
        if not line.startswith('#') and len(f) == 4 and f[0] in content:
            wanted[f[0]].append((int(f[1]) - 1, numbered(f[3])))
    return [{'text': content[t], 'wanted': w} for t, w in wanted.items()]


def features(text, starts, at, listed):
    """The features of the character at `at`, as WordReader computes them (same names, same
    order). starts: the first character of each word of the reader's cut; listed: the word list's
    reading of the character or "-"."""
    s = max(i for i, p in enumerate(starts) if p <= at)
    frm = starts[s]
    to = starts[s + 1] if s + 1 < len(starts) else len(text)
    char = lambda i: text[i] if 0 <= i < len(text) else ('^' if i < 0 else '$')
    out = []
    if to - frm > 1:
        out.append('w' + text[frm:to] + '|' + str(at - frm))
    else:
        out += ['c', 'L' + char(at - 1), 'R' + char(at + 1)]
    out += ['p' + char(at - 1), 'n' + char(at + 1), 'x' + char(at - 1) + char(at + 1),
            'P' + char(at - 2) + char(at - 1), 'N' + char(at + 1) + char(at + 2)]
    if s > 0:
        out.append('a' + text[starts[s - 1]:frm])
    if s + 2 <= len(starts) and to < len(text):
        end = starts[s + 2] if s + 2 < len(starts) else len(text)
        out.append('z' + text[to:end])
    if at > 0 and text[at - 1] in NUMERALS:
        out.append('k')
    return out


def annotate(build, rows, words, empty_rules):
    """Each wanted place with its character, features, the word list's reading and the reading
    the program gives without any model ("base")."""
    texts = '\n'.join(r['text'] for r in rows) + '\n'
    cuts = tool(build, ['segment'], texts).split('\n')
    out = tool(build, ['context-readings', '--rules', empty_rules], texts).split('\n')
    places, line = [], 0
    for n, (r, cut) in enumerate(zip(rows, cuts)):
        base = [x.split('\t')[1] for x in out[line:line + len(r['text'])]]
        line += len(r['text'])
        starts, pos, listed, reviewed = [], 0, [], []
        for w in cut.split('\t'):
            starts.append(pos)
            pos += len(w)
            got, by_hand = words.get(w, (None, False))
            listed += got if got and len(got) == len(w) else ['-'] * len(w)
            reviewed += [by_hand] * len(w)
        for at, wanted in r['wanted']:
            places.append({'row': n, 'ch': r['text'][at], 'wanted': wanted,
                           'listed': listed[at], 'reviewed': reviewed[at],
                           'base': numbered(base[at]) if base[at] != '-' else '-',
                           'features': features(r['text'], starts, at, listed[at])})
            places[-1]['alone'] = places[-1]['features'][0] == 'c'  # kept when features are dropped
    return places


def read_reviewed_contexts(path):
    """reviewedcontexts.txt: character, feature, reading, one context a line → {ch: {f: r}}."""
    out = collections.defaultdict(dict)
    if not os.path.exists(path):
        return out
    for line in open(path, encoding='utf-8'):
        f = line.rstrip('\n').split('\t')
        if line.startswith('#') or len(f) != 3:
            continue
        out[f[0]][f[1]] = numbered(f[2])
    return out


def listed_key(place):
    """The weight of the word list's reading: a word's ("=") apart from a character's alone
    ("=c"), which is only a default."""
    return '=c' if place['alone'] else '='


class Model:
    """One averaged perceptron a character. weights[ch][feature][reading]; the feature "=" is the
    weight of the word list's reading, whatever it is. Contexts reviewed by hand keep the reading
    they were given, whatever the data set says: the data set holds too few sentences of a child's
    everyday patterns (a verb followed by 得, 长得) to learn them."""

    def __init__(self, reviewed=None):
        self.weights = collections.defaultdict(
            lambda: collections.defaultdict(collections.Counter))
        self.reviewed = reviewed or {}

    def _with_reviewed(self, ch, weights):
        for f, reading in self.reviewed.get(ch, {}).items():
            # A reviewed reading of the character alone is a default its reviewed contexts beat.
            weight = REVIEWED_WEIGHT - (SCALE if f == 'c' else 0)
            weights[f] = collections.Counter({reading: weight})
        return weights

    def scores(self, place, weights=None):
        w = (weights or self.weights).get(place['ch'])
        score = collections.Counter()
        if w is None:
            return score
        if place['listed'] != '-':
            score[place['listed']] += w[listed_key(place)].get('', 0)
        for f in place['features']:
            for reading, v in w.get(f, {}).items():
                score[reading] += v
        return score

    def read(self, place, weights=None):
        """The reading the model gives, or None where it leaves the character to the reader."""
        w = (weights or self.weights).get(place['ch'])
        if w is None or place['reviewed']:
            return None  # a word read by hand is not second-guessed
        score = self.scores(place, weights)
        candidates = set(score) | ({place['listed']} - {'-'})
        if not candidates:
            return None
        # Ties go to the word list's reading, then to the spelling: the same in the program.
        best = max(candidates, key=lambda r: (score[r], r == place['listed'], r))
        if place['listed'] == '-' and score[best] <= 0:
            return None
        return best

    def train(self, places, check=()):
        """Learns a classifier for every character of the places. A character's features are
        narrowed, widest first, until the classifier reads the check places of that character
        right (or misreads the fewest): the data set's sentences are not a child's."""
        by_char = collections.defaultdict(list)
        for p in places:
            by_char[p['ch']].append(p)
        check_of = collections.defaultdict(list)
        for p in check:
            check_of[p['ch']].append(p)
        for ch in self.reviewed:
            if ch not in by_char:
                # No sentence of the data set: the word list's reading, trusted as at the start.
                weights = collections.defaultdict(collections.Counter)
                weights['='][''] = SCALE
                self.weights[ch] = self._with_reviewed(ch, weights)
        for ch, examples in by_char.items():
            best = None
            for drop in NARROWING:
                weights = self._with_reviewed(ch, self._train_char(
                    ch, [dict(p, features=[f for f in p['features']
                                           if f[0] not in drop and f[0] not in REVIEWED_ONLY
                                           and informative(f)])
                         for p in examples]))
                wrong = sum((self.read(p, {ch: weights}) or p['base']) != p['wanted']
                            for p in check_of[ch])
                if best is None or wrong < best[0]:
                    best = (wrong, weights)
                if not wrong:
                    break
            self.weights[ch] = best[1]

    def _train_char(self, ch, examples):
        cur = collections.defaultdict(collections.Counter)
        total = collections.defaultdict(collections.Counter)
        cur['='][''] = 1  # the word list's reading starts trusted by one update
        stamp, step = collections.defaultdict(int), 0
        weights = {ch: cur}
        order = list(examples)
        rng = random.Random(ord(ch))
        for _ in range(EPOCHS):
            rng.shuffle(order)
            for p in order:
                step += 1
                got = self.read(p, weights)
                if got == p['wanted']:
                    continue
                self._update(cur, total, stamp, step, p, p['wanted'], +1)
                if got is not None:
                    self._update(cur, total, stamp, step, p, got, -1)
        step += 1
        for key in list(cur):
            for reading in list(cur[key]):
                total[key][reading] += cur[key][reading] * (step - stamp[(key, reading)])
                stamp[(key, reading)] = step
        avg = collections.defaultdict(collections.Counter)
        for key, counter in total.items():
            for reading, v in counter.items():
                q = round(SCALE * v / step)
                if abs(q) >= MIN_WEIGHT or key.startswith('='):
                    avg[key][reading] = q
        # A word's reading in the list counts at least one update: the sentences of one character
        # are too few to make the dictionary wrong everywhere.
        avg['='][''] = max(avg['='][''], SCALE)
        return avg

    @staticmethod
    def _update(cur, total, stamp, step, place, reading, sign):
        """One perceptron step for a reading; weights summed lazily for the average."""
        keys = [(f, reading) for f in place['features']]
        if reading == place['listed']:
            keys.append((listed_key(place), ''))
        for f, r in keys:
            total[f][r] += cur[f][r] * (step - stamp[(f, r)])
            stamp[(f, r)] = step
            cur[f][r] += sign

    def teach(self, places):
        """Makes every place read right by its narrow features; the places that cannot be."""
        for _ in range(50):
            wrong = [p for p in places if (self.read(p) or p['base']) != p['wanted']]
            if not wrong:
                return []
            for p in wrong:
                w = self.weights[p['ch']]
                score = self.scores(p)
                got = self.read(p)
                gap = (score[got] if got else 0) - score[p['wanted']] + SCALE
                narrow = [f for f in p['features'] if f[0] in NARROW and informative(f)]
                for f in narrow:
                    w[f][p['wanted']] += -(-gap // len(narrow))
        return [p for p in places if (self.read(p) or p['base']) != p['wanted']]

    def lines(self):
        out = []
        for ch in sorted(self.weights):
            w = self.weights[ch]
            for f in sorted(w):
                # The word list's reading is no reading of its own: written "=".
                values = ' '.join('%s %d' % (r or '=', v) for r, v in sorted(w[f].items()) if v)
                if values:
                    out.append('\t'.join(('m', ch, f, values)))
        return out


def write_model(path, lines):
    open(path, 'w', encoding='utf-8').write(HEADER + '\n'.join(lines) + '\n')


def program_right(build, rows, path, places=None):
    """How many wanted places the program reads right with the model in `path`: (right, all)."""
    out = tool(build, ['context-readings', '--rules', path],
               '\n'.join(r['text'] for r in rows) + '\n').split('\n')
    right = total = line = 0
    for r in rows:
        got = out[line:line + len(r['text'])]
        line += len(r['text'])
        for at, wanted in r['wanted']:
            reading = got[at].split('\t')[1]
            right += (numbered(reading) if reading != '-' else '-') == wanted
            total += 1
    return right, total


def simulated(model, places):
    return sum((model.read(p) or p['base']) == p['wanted'] for p in places)


HEADER = ('# Context model of the word reader, learned by tools/polyphone/learn.py from the dev split\n'
          '# of the CPP polyphone data set (Apache License 2.0; see tools/polyphone/README.md).\n'
          '# m<TAB>character<TAB>feature<TAB>reading weight reading weight …\n')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--data', default='/work/shared/data/cpp-dev')
    ap.add_argument('--build', default=os.environ.get('MIROKA_BUILD', os.path.join(ROOT, 'build')))
    ap.add_argument('--folds', type=int, default=10)
    ap.add_argument('--check', default=os.path.join(ROOT, 'tests', 'language', 'data',
                                                    'childreadings.txt'))
    ap.add_argument('--check-folds', type=int, default=0)
    ap.add_argument('--no-write', action='store_true')
    args = ap.parse_args()
    rows = read_sentences(args.data)
    check_rows = read_check(args.check) + read_template(
        args.build, os.path.join(ROOT, 'tests', 'language', 'data', 'templatereadings.txt'))
    words = word_list(args.build)
    reviewed = read_reviewed_contexts(os.path.join(HERE, 'reviewedcontexts.txt'))
    with tempfile.TemporaryDirectory() as tmp:
        empty = os.path.join(tmp, 'empty.txt')
        open(empty, 'w').write('#\n')
        places = annotate(args.build, rows, words, empty)
        check = annotate(args.build, check_rows, words, empty)
        print("check set without a model: %d of %d right"
              % (sum(p['base'] == p['wanted'] for p in check), len(check)))
        print('without a model: %.2f %% of %d'
              % (100 * sum(p['base'] == p['wanted'] for p in places) / len(places), len(places)))

        if args.check_folds:
            right = 0
            for k in range(args.check_folds):
                taught = [p for p in check if p['row'] % args.check_folds != k]
                held = [p for p in check if p['row'] % args.check_folds == k]
                fold = Model(reviewed)
                fold.train(places, taught)
                fold.teach(taught)
                right += simulated(fold, held)
            print("check set, %d-fold held out: %d of %d right (%.2f %%)"
                  % (args.check_folds, right, len(check), 100 * right / len(check)))

        right = sim = 0
        for k in range(args.folds):
            train = [p for p in places if p['row'] % args.folds != k]
            test_rows = [r for i, r in enumerate(rows) if i % args.folds == k]
            test = [p for p in places if p['row'] % args.folds == k]
            model = Model(reviewed)
            model.train(train, check)
            model.teach(check)
            path = os.path.join(tmp, 'fold%d.txt' % k)
            write_model(path, model.lines())
            right += program_right(args.build, test_rows, path)[0]
            sim += simulated(model, test)
        print('%d-fold cross-validation: %.2f %% of %d (%.2f %% as simulated here)'
              % (args.folds, 100 * right / len(rows), len(rows), 100 * sim / len(rows)))

        model = Model(reviewed)
        model.train(places, check)
        unteachable = model.teach(check)
        for p in unteachable:
            print('cannot teach: %s %s %s' % (check_rows[p['row']]['text'], p['ch'], p['wanted']))
        lines = model.lines()
        path = os.path.join(tmp, 'all.txt')
        write_model(path, lines)
        print("check set with the model: %d of %d right"
              % program_right(args.build, check_rows, path))
        if not args.no_write:
            path = os.path.join(HERE, 'contextrules.txt')
            write_model(path, lines)
            print('%d lines, %d bytes in %s' % (len(lines), os.path.getsize(path), path))


if __name__ == '__main__':
    sys.exit(main())
