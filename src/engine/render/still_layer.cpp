/*
 * Spares redrawing the leading part of a frame while it stays the same. Runs that repeat from
 * frame to frame are drawn once into a target texture, and later frames submitting the same runs
 * get a copy of it instead. The order is begin, then admit for each run, with drawn after a run
 * the caller drew, then end. end compares this frame's prints with the previous frame's to plan
 * the next layer. When a match breaks off, replayCount_ says how many leading runs must be drawn
 * again from storedRun.
 */
#include "engine/render/detail/still_layer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

// A 64-bit mix per word: cheap beside drawing, and two different runs colliding is as likely
// as any two random 64-bit numbers being equal.
class Hasher {
  public:
    // The multiplication carries low bits upwards and the shift folds the high half back down, so
    // the next word meets a value mixed both ways.
    void add(std::uint64_t value) {
        h_ ^= value;
        h_ *= 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 32;
    }
    void addBytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            add(word);
        }
        // A 12-byte input adds one full word, then its last 4 bytes padded with zeros. The size
        // goes into the top byte to tell padding from data; only its low eight bits survive the
        // shift, and fingerprint adds the full counts separately.
        std::uint64_t rest = 0;
        std::memcpy(&rest, bytes + i, size - i);
        add(rest ^ (static_cast<std::uint64_t>(size) << 56));
    }
    // Hashes the object's raw bytes, so T must have no padding, whose contents could differ
    // between equal values.
    template <class T>
    void addValue(const T& value) {
        addBytes(&value, sizeof value);
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 0x243F6A8885A308D3ull;
};

// A textured run without a content id cannot be shown to look the same twice, so it never counts
// as a match.
bool known(const StillRun& run) {
    return !run.texture || run.contentId != 0;
}

std::uint64_t fingerprint(const StillRun& run) {
    Hasher h;
    h.add(reinterpret_cast<std::uintptr_t>(run.texture));
    h.add(run.contentId);
    // Each int passes through uint32 first, so a negative one cannot spread its sign bits over the
    // other half of the word.
    h.add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(run.textureWidth)) << 32 |
          static_cast<std::uint32_t>(run.textureHeight));
    h.add(static_cast<std::uint64_t>(run.blend) << 32 | static_cast<std::uint32_t>(run.scale));
    h.addValue(run.region);
    h.add(run.clipped ? 1 : 0);
    // The rectangle of an unclipped run has no effect on the picture, so a leftover value there
    // must not change the hash.
    if (run.clipped)
        h.addValue(run.clip);
    h.add(static_cast<std::uint64_t>(run.vertexCount) << 32 |
          static_cast<std::uint32_t>(run.indexCount));
    h.addBytes(run.vertices, sizeof(SDL_Vertex) * static_cast<std::size_t>(run.vertexCount));
    h.addBytes(run.indices, sizeof(int) * static_cast<std::size_t>(run.indexCount));
    return h.value();
}

bool sameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

const SDL_Rect* clipOf(const StillRun& run) {
    return run.clipped ? &run.clip : nullptr;
}

}  // namespace

StillLayer::StillLayer() {
    storedVertices_.reserve(1024);
    storedIndices_.reserve(1536);
}

void StillLayer::begin(SDL_Renderer* renderer, const StillScreen& screen,
                       const SDL_Rect& viewport) {
    copies_ = 0;
    reused_ = 0;
    index_ = 0;
    replayCount_ = 0;
    // A frame that did not end leaves the layer as the target.
    if (renderer && renderer == renderer_ && screen.epoch == epoch_ && target_ &&
        SDL_GetRenderTarget(renderer) == target_) {
        SDL_SetRenderTarget(renderer, nullptr);
        layerRuns_ = 0;
        plan_ = 0;
    }
    int width = 0;
    int height = 0;
    SDL_Color clear{0, 0, 0, 0};
    // The layer is copied one to one over the whole output, so it serves only a renderer that
    // draws straight to the screen, at scale 1 and with a full-size viewport. The check for a
    // render target relies on the block above having put the screen back.
    bool usable = renderer && screen.format != SDL_PIXELFORMAT_UNKNOWN &&
                  !SDL_GetRenderTarget(renderer) && SDL_RenderTargetSupported(renderer) &&
                  SDL_GetRendererOutputSize(renderer, &width, &height) == 0;
    if (usable) {
        float scaleX = 0.0f;
        float scaleY = 0.0f;
        SDL_RenderGetScale(renderer, &scaleX, &scaleY);
        usable = scaleX == 1.0f && scaleY == 1.0f &&
                 sameRect(viewport, SDL_Rect{0, 0, width, height});
        SDL_GetRenderDrawColor(renderer, &clear.r, &clear.g, &clear.b, &clear.a);
    }
    const bool sameRenderer = renderer == renderer_ && screen.epoch == epoch_;
    if (!sameRenderer) {
        target_ = nullptr;  // went with its renderer, or belongs to one we no longer draw to
        failed_ = false;
        renderer_ = renderer;
        epoch_ = screen.epoch;
    }
    const bool sameScreen = sameRenderer && screen.format == format_ && width == width_ &&
                            height == height_ && sameColor(clear, clear_);
    // The clear colour counts as part of the screen because the layer was cleared to it and
    // replaces what is under it. Emptying both print counts makes the steady count start over as
    // well.
    if (!usable || !sameScreen) {
        layerRuns_ = 0;
        plan_ = 0;
        printCount_[0] = 0;
        printCount_[1] = 0;
        steadyLength_ = 0;
        steadyFrames_ = 0;
    }
    if (!usable || failed_) {
        mode_ = Mode::Off;
        return;
    }
    // A target still held here belongs to the current renderer, so it can be destroyed.
    // ensureTarget makes the next one when a layer is built.
    if (target_ && (screen.format != format_ || width != width_ || height != height_))
        forgetTarget();
    format_ = screen.format;
    width_ = width;
    height_ = height;
    clear_ = clear;
    if (layerRuns_ > 0) {
        mode_ = Mode::Matching;
    } else if (plan_ > 0 && toLayer(true, nullptr)) {
        storedVertices_.clear();
        storedIndices_.clear();
        mode_ = Mode::Building;
    } else {
        plan_ = 0;
        mode_ = Mode::Free;
    }
}

StillLayer::Action StillLayer::admit(const StillRun& run) {
    replayCount_ = 0;
    if (mode_ == Mode::Off)
        return Action::Draw;
    const int i = index_++;
    lastClipped_ = run.clipped;
    lastClip_ = run.clip;
    // Runs beyond the print slots are drawn without being followed. index_ still counts them, and
    // end cuts the count back to kMaxRuns.
    if (i >= kMaxRuns)
        return Action::Draw;
    Print& print = prints_[currentPrints_][static_cast<std::size_t>(i)];
    if (mode_ == Mode::Matching) {
        if (sameAsStored(run, i)) {
            const Stored& s = stored_[static_cast<std::size_t>(i)];
            // The stored hash and area spare hashing the run again and let decideNextFrame count a
            // skipped run like a drawn one.
            print = {s.hash, s.area, true};
            ++reused_;
            if (i + 1 == layerRuns_) {
                // A longer plan extends the layer instead of rebuilding it. With 5 runs held and 8
                // planned, runs 0 to 4 are skipped, runs 5 to 7 are drawn on top of them in the
                // target, and the whole is copied after the last.
                if (plan_ > layerRuns_ && toLayer(false, &run)) {
                    mode_ = Mode::Building;
                } else {
                    copyToScreen(clipOf(run));
                    plan_ = 0;
                    mode_ = Mode::Free;
                }
            }
            return Action::Skip;
        }
        // The runs before this one are the layer's: drawn again from it, then the frame goes
        // on in full.
        print = {fingerprint(run), 0.0, known(run)};
        reused_ = 0;
        // The skipped runs have not reached the screen, because the copy waits for the layer's
        // last run. A mismatch at run 3 asks for runs 0 to 2 again, while one at run 0 leaves
        // nothing to replay and answers Draw.
        replayCount_ = i;
        layerRuns_ = 0;
        plan_ = 0;
        mode_ = Mode::Free;
        return replayCount_ > 0 ? Action::Replay : Action::Draw;
    }
    const std::uint64_t hash = fingerprint(run);
    print = {hash, 0.0, known(run)};
    if (mode_ == Mode::Building) {
        const int previous = 1 - currentPrints_;
        const Print& before = prints_[previous][static_cast<std::size_t>(i)];
        // The plan rests on earlier frames, so each run is checked again before it goes in. With 8
        // planned and a change at run 5, the layer closes with runs 0 to 4 and run 5 goes to the
        // screen.
        if (print.known && i < printCount_[previous] && before.known && before.hash == hash) {
            store(run, hash);
            return Action::Draw;
        }
        finishBuilding(i, clipOf(run));
    }
    return Action::Draw;
}

// Must follow the drawing of the run admitted last: when that run completes the plan, the layer is
// copied to the screen here, and geometry issued later would miss it.
void StillLayer::drawn(double area) {
    if (mode_ == Mode::Off || index_ == 0 || index_ > kMaxRuns)
        return;
    const int i = index_ - 1;
    prints_[currentPrints_][static_cast<std::size_t>(i)].area = area;
    if (mode_ != Mode::Building)
        return;
    stored_[static_cast<std::size_t>(i)].area = area;
    if (index_ == plan_)
        finishBuilding(index_, lastClipped_ ? &lastClip_ : nullptr);
}

// Returns how many leading runs the caller still has to draw from storedRun. It is above zero only
// when the frame stopped partway through the layer, before any copy was made.
int StillLayer::end(const SDL_Rect* clip) {
    replayCount_ = 0;
    if (mode_ == Mode::Off)
        return 0;
    if (mode_ == Mode::Matching) {
        // Fewer runs than the layer holds, each the same as its own: drawn again from it.
        reused_ = 0;
        replayCount_ = index_;
        layerRuns_ = 0;
        plan_ = 0;
    } else if (mode_ == Mode::Building) {
        finishBuilding(index_, clip);
    }
    mode_ = Mode::Free;
    printCount_[currentPrints_] = std::min(index_, kMaxRuns);
    // Both sets of prints are found through currentPrints_, so the swap has to wait until they
    // have been compared.
    decideNextFrame();
    currentPrints_ = 1 - currentPrints_;
    return replayCount_;
}

// Takes the longest run of equal prints from the start of both frames as the candidate layer. A
// plan of 0 leaves an existing layer in use; it only means that nothing is to be built or
// extended.
void StillLayer::decideNextFrame() {
    const auto& now = prints_[currentPrints_];
    const auto& before = prints_[1 - currentPrints_];
    const int n = std::min(printCount_[currentPrints_], printCount_[1 - currentPrints_]);
    int length = 0;
    double area = 0.0;
    while (length < n) {
        const Print& a = now[static_cast<std::size_t>(length)];
        const Print& b = before[static_cast<std::size_t>(length)];
        if (!a.known || !b.known || a.hash != b.hash)
            break;
        area += a.area;
        ++length;
    }
    // Lengths 7, 7, 7 and 6, coming after some other length, give counts of 1, 2, 3 and 1.
    if (length == steadyLength_) {
        ++steadyFrames_;
    } else {
        steadyLength_ = length;
        steadyFrames_ = 1;
    }
    const double screen = static_cast<double>(width_) * static_cast<double>(height_);
    // The areas of overlapping runs add up, so a small region painted many times can pay for the
    // copy too.
    const bool pays = area >= kMinScreens * screen;
    plan_ = length > layerRuns_ && steadyFrames_ >= kSteadyFrames && pays ? length : 0;
}

// Compares the contents themselves, so skipping a run never depends on hashes being distinct. The
// counts must be found equal before the memcmp calls, whose lengths come from run and would
// otherwise reach past the stored range.
bool StillLayer::sameAsStored(const StillRun& run, int index) const {
    const StillRun& s = stored_[static_cast<std::size_t>(index)].run;
    const Stored& kept = stored_[static_cast<std::size_t>(index)];
    if (!known(run) || run.texture != s.texture || run.contentId != s.contentId ||
        run.textureWidth != s.textureWidth || run.textureHeight != s.textureHeight ||
        run.blend != s.blend || run.scale != s.scale ||
        std::memcmp(&run.region, &s.region, sizeof run.region) != 0 || run.clipped != s.clipped ||
        (run.clipped && !sameRect(run.clip, s.clip)) || run.vertexCount != s.vertexCount ||
        run.indexCount != s.indexCount)
        return false;
    return std::memcmp(run.vertices, storedVertices_.data() + kept.firstVertex,
                       sizeof(SDL_Vertex) * static_cast<std::size_t>(run.vertexCount)) == 0 &&
           std::memcmp(run.indices, storedIndices_.data() + kept.firstIndex,
                       sizeof(int) * static_cast<std::size_t>(run.indexCount)) == 0;
}

// admit has already advanced index_, hence the minus one. The caller's array pointers are dropped
// because only the copied vertices and indices are kept for later frames.
void StillLayer::store(const StillRun& run, std::uint64_t hash) {
    Stored& s = stored_[static_cast<std::size_t>(index_ - 1)];
    s.run = run;
    s.run.vertices = nullptr;
    s.run.indices = nullptr;
    // Kept as offsets, since the inserts below may move the arrays.
    s.firstVertex = storedVertices_.size();
    s.firstIndex = storedIndices_.size();
    s.hash = hash;
    s.area = 0.0;
    storedVertices_.insert(storedVertices_.end(), run.vertices, run.vertices + run.vertexCount);
    storedIndices_.insert(storedIndices_.end(), run.indices, run.indices + run.indexCount);
}

// The pointers in the result hold only until the stored arrays are next added to or cleared.
StillRun StillLayer::storedRun(int index) const {
    const Stored& s = stored_[static_cast<std::size_t>(index)];
    StillRun run = s.run;
    run.vertices = storedVertices_.data() + s.firstVertex;
    run.indices = storedIndices_.data() + s.firstIndex;
    return run;
}

bool StillLayer::ensureTarget() {
    if (target_)
        return true;
    // A failure is remembered until the renderer changes, so the error is logged once and not on
    // every frame.
    if (failed_)
        return false;
    target_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!target_) {
        failed_ = true;
        Log::error(std::string("Cannot make a still layer; drawing every frame in full: ") +
                   SDL_GetError());
        return false;
    }
    // Without blending or filtering the copy replaces the screen's pixels exactly, whatever alpha
    // the layer holds.
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
    return true;
}

void StillLayer::forgetTarget() {
    if (target_)
        SDL_DestroyTexture(target_);
    target_ = nullptr;
}

// With clear the layer starts empty; without it the runs already in the target stay and new ones
// go over them. The clip is set to that of the given run because the caller goes on from that
// state.
bool StillLayer::toLayer(bool clear, const StillRun* run) {
    if (!ensureTarget())
        return false;
    if (SDL_SetRenderTarget(renderer_, target_) != 0) {
        failed_ = true;
        Log::error(std::string("Cannot draw into a still layer; drawing every frame in full: ") +
                   SDL_GetError());
        // The frame carries on after a failure, so the screen and the clip the caller expects are
        // put back.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, run ? clipOf(*run) : nullptr);
        return false;
    }
    if (clear) {
        SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
        SDL_RenderClear(renderer_);
    }
    // A new target starts without a clip rectangle.
    SDL_RenderSetClipRect(renderer_, run ? clipOf(*run) : nullptr);
    return true;
}

void StillLayer::copyToScreen(const SDL_Rect* clip) {
    SDL_SetRenderTarget(renderer_, nullptr);
    // SDL_RenderCopy obeys the clip rectangle, which would cut the full-screen copy. The caller's
    // clip returns afterwards for the runs that follow.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    ++copies_;
    SDL_RenderSetClipRect(renderer_, clip);
}

// Closes the layer at the given number of runs, which may fall short of the plan. With none there
// is nothing to copy, and only the target and the clip are restored.
void StillLayer::finishBuilding(int runs, const SDL_Rect* clip) {
    layerRuns_ = runs;
    if (runs > 0) {
        copyToScreen(clip);
    } else {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, clip);
    }
    plan_ = 0;
    mode_ = Mode::Free;
}

}  // namespace engine
