/*
 * Counts samples in log-spaced buckets and finds a percentile by adding up the counts from the
 * lowest bucket until the wanted rank is reached.
 */
#include "engine/app/log_histogram.h"

#include <algorithm>
#include <cmath>

namespace engine {

LogHistogram::LogHistogram() : buckets_(kPositiveBuckets + 1) {}

std::size_t LogHistogram::bucketOf(double sample) const {
    if (!(sample > 0.0))
        return 0;  // zero, negatives (and NaN) read back as themselves through min and max
    if (sample < kLowest)
        return 1;
    static const double logRatio = std::log(kRatio);
    // A sample of 0.001 gives 0 + 1, bucket 1; 0.00102 gives floor(1.99) + 1, bucket 2.
    const double index = std::floor(std::log(sample / kLowest) / logRatio) + 1.0;
    // Limited while still a double, so that infinity lands in the top bucket instead of
    // overflowing the cast.
    return static_cast<std::size_t>(std::min(index, static_cast<double>(kPositiveBuckets)));
}

void LogHistogram::add(double sample) {
    if (std::isnan(sample))
        sample = 0.0;
    Bucket& b = buckets_[bucketOf(sample)];
    if (b.count == 0) {
        b.min = sample;
        b.max = sample;
    } else {
        b.min = std::min(b.min, sample);
        b.max = std::max(b.max, sample);
    }
    ++b.count;
    ++count_;
}

double LogHistogram::percentile(int percent) const {
    if (count_ == 0)
        return 0.0;
    const std::uint64_t p = static_cast<std::uint64_t>(std::clamp(percent, 0, 100));
    // Adding 99 rounds up: the median of 5 samples is rank (250 + 99) / 100 = 3. The clamp lifts
    // percent 0 to rank 1.
    const std::uint64_t rank = std::clamp<std::uint64_t>((p * count_ + 99) / 100, 1, count_);
    std::uint64_t seen = 0;
    for (const Bucket& b : buckets_) {
        seen += b.count;
        if (b.count != 0 && seen >= rank)
            return b.min == b.max ? b.min : b.min + (b.max - b.min) * 0.5;
    }
    return 0.0;  // not reached: the counts add up to count_
}

}  // namespace engine
