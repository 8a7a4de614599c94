#include "timestretch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TimeStretch {

namespace {

struct Similarity
{
    double dot = 0;
    double energy = 0; // of the candidate
};

// Dot product of the reference with the candidate, and the candidate's energy, over every
// `stride`-th sample. Four running sums let the compiler keep the loop in vector registers.
Similarity similarity(const float *ref, const float *cand, std::size_t count, std::size_t stride)
{
    float d[4] = {0, 0, 0, 0}, e[4] = {0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 3 * stride < count; i += 4 * stride) {
        for (int j = 0; j < 4; ++j) {
            const float c = cand[i + j * stride];
            d[j] += ref[i + j * stride] * c;
            e[j] += c * c;
        }
    }
    for (; i < count; i += stride) {
        d[0] += ref[i] * cand[i];
        e[0] += cand[i] * cand[i];
    }
    return {double(d[0]) + d[1] + d[2] + d[3], double(e[0]) + e[1] + e[2] + e[3]};
}

} // namespace

std::vector<float> toLength(const std::vector<float> &in, std::size_t length,
                            const Options &options, std::vector<Splice> *splices)
{
    const std::size_t n = in.size();
    const std::size_t hop = std::size_t(std::lround(options.rate * options.frameMs / 2000.0));
    const std::size_t frame = 2 * hop;
    if (hop < 2 || n < frame || length < frame || length == n)
        return in;
    const long tolerance = std::max(1L, std::lround(options.rate * options.maxPeriodMs / 1000));
    const std::size_t head = std::min({options.keepHead, length / 2, n - frame});

    // The input with a window of silence after it, so the last pieces may read past its end.
    std::vector<float> x(in);
    x.resize(n + frame, 0.0f);

    // Periodic Hann: windows one hop apart add up to exactly one, so a piece that continues its
    // neighbour reproduces the input. The first piece has no neighbour before it and starts
    // flat instead.
    std::vector<float> window(frame), firstWindow(frame);
    for (std::size_t i = 0; i < frame; ++i) {
        window[i] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(frame)));
        firstWindow[i] = i < hop ? 1.0f : window[i];
    }

    // Where each piece is taken from before the search: the head as it is, then the rest
    // spread evenly, so that the piece laid at length - frame is the input's last frame.
    const double outSpan = double(length - frame) - double(head);
    const double inSpan = double(n - frame) - double(head);
    auto nominalStart = [&](std::size_t out) -> long {
        if (out <= head)
            return long(out);
        if (outSpan <= 0)
            return long(n - frame);
        return std::lround(double(head) + (double(out) - double(head)) * inSpan / outSpan);
    };

    std::vector<float> y(length + frame, 0.0f);
    long previous = 0;
    for (std::size_t k = 0; k * hop < length; ++k) {
        const std::size_t out = k * hop;
        const long natural = previous + long(hop);
        long start = nominalStart(out);
        if (k > 0 && out < head) {
            start = long(out);
        } else if (k > 0 && start > long(n - frame)) {
            // Past the last whole frame of the input: run on to its end without another join.
            start = natural;
        } else if (k > 0) {
            // The piece that best continues the one before: the natural continuation of the
            // previous piece is the reference, searched around the nominal place, every other
            // sample first and then around the best of those.
            const long lo = std::max(0L, start - tolerance);
            const long hi = std::min(long(n - frame), start + tolerance);
            // Near the end the continuation runs into the padding; only real input is compared.
            const float *ref = x.data() + natural;
            const std::size_t compared = std::min(hop, n - std::size_t(natural));
            auto score = [&](long at, std::size_t stride) {
                const Similarity s = similarity(ref, x.data() + at, compared, stride);
                return s.energy > 0 ? s.dot / std::sqrt(s.energy) : 0.0;
            };
            long best = start;
            double bestScore = -1e300;
            for (long at = lo; at <= hi; at += 2) {
                const double s = score(at, 2);
                if (s > bestScore) {
                    bestScore = s;
                    best = at;
                }
            }
            const long coarse = best;
            bestScore = -1e300;
            for (long at = std::max(lo, coarse - 2); at <= std::min(hi, coarse + 2); ++at) {
                const double s = score(at, 1);
                if (s > bestScore) {
                    bestScore = s;
                    best = at;
                }
            }
            start = best;
            if (start != natural && splices) {
                const Similarity s = similarity(ref, x.data() + start, compared, 1);
                const Similarity r = similarity(ref, ref, compared, 1);
                const double norm = std::sqrt(s.energy * r.energy);
                splices->push_back({out + hop / 2, norm > 0 ? s.dot / norm : 0.0});
            }
        }
        const std::vector<float> &w = k == 0 ? firstWindow : window;
        for (std::size_t i = 0; i < frame; ++i)
            y[out + i] += w[i] * x[std::size_t(start) + i];
        previous = start;
    }
    y.resize(length);
    return y;
}

} // namespace TimeStretch
