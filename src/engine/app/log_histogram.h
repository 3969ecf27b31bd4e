#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A series of samples of any length in fixed memory, for its percentiles. Samples fall into
// buckets kRatio apart (bucket i holds [kLowest * kRatio^(i-1), kLowest * kRatio^i)); the ones
// below kLowest share the first positive bucket, the ones at or below zero a bucket of their
// own. Each bucket keeps its count and the smallest and largest sample it got, so a percentile
// (nearest rank) reads back the sample of that rank exactly when its bucket holds one distinct
// value, and otherwise the middle of the bucket's range: within kRelativeError of it.
class LogHistogram {
  public:
    static constexpr double kLowest = 1e-3;
    static constexpr double kRatio = 1.01;
    static constexpr double kRelativeError = 0.005;
    // Up to about 1.2e9 (kLowest * kRatio^2800); larger samples share the top bucket.
    static constexpr std::size_t kPositiveBuckets = 2800;

    // Allocates its buckets; add() never allocates.
    LogHistogram();

    void add(double sample);
    std::uint64_t count() const { return count_; }
    // The nearest-rank percentile: the sample at 1-based rank ceil(percent/100 * n) in sorted
    // order, as told above; 0 when empty.
    double percentile(int percent) const;

  private:
    struct Bucket {
        std::uint64_t count = 0;
        double min = 0.0;
        double max = 0.0;
    };
    std::size_t bucketOf(double sample) const;

    std::vector<Bucket> buckets_;
    std::uint64_t count_ = 0;
};

}  // namespace engine
