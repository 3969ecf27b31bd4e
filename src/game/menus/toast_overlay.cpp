#include "game/menus/toast_overlay.h"

#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/menus/ui_helpers.h"

namespace Vantry {
namespace {

const std::string kFont = "Fonts/WenQuanYiMicroHei";
const std::string kPicture = "UI/banner";

// The banner keeps its picture's 4:1 shape and the text sits inside its frame (about three
// quarters of its width and half its height). A short toast takes the small banner low on the
// screen, clear of the tap-to-start banner; a longer one (a path) the large one, in two lines.
struct BannerShape {
    engine::Vec2 size;
    engine::Vec2 text;
    float centreY;  // above the bottom edge
};
constexpr BannerShape kSmall{{464.0f, 116.0f}, {340.0f, 60.0f}, 61.0f};
constexpr BannerShape kLarge{{720.0f, 180.0f}, {540.0f, 96.0f}, 104.0f};

// The text's width in font sizes: a Chinese character is about one, anything else about half.
float widthInEms(std::string_view text) {
    float ems = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80)
            continue;  // continuation bytes belong to the character before
        ems += byte >= 0xE0 ? 1.0f : 0.55f;
    }
    return ems;
}

const std::string& noText() {
    static const std::string empty;
    return empty;
}

}  // namespace

void ToastOverlay::Initialize() {
    root_ = scene_->createObject(kObjectName);
    auto canvas = root_->addComponent<engine::Canvas>();
    canvas->setReferenceResolution({960.0f, 640.0f});
    canvas->setSortOrder(kSortOrder);
    root_->addComponent<CanvasFit>();

    banner_ = scene_->createObject("Banner", root_.get());
    bannerRect_ = banner_->addComponent<engine::UiRect>();
    bannerRect_->setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    auto picture = banner_->addComponent<engine::UiImage>();
    picture->setSpriteName(kPicture);
    // A toast only tells; presses go through it to what is beneath.
    picture->setRaycastTarget(false);

    auto label = scene_->createObject("TxtToast", banner_.get());
    textRect_ = label->addComponent<engine::UiRect>();
    text_ = label->addComponent<engine::UiText>();
    text_->setFontName(kFont);
    text_->setFontSize(kFontSize);
    text_->setAlignment(engine::TextAnchor::MiddleCenter);
    text_->setColor({1.0f, 1.0f, 1.0f, 1.0f});

    banner_->setActive(false);
    Toast::SetCurrent(shared_from_this());
}

void ToastOverlay::Show(const std::string& text) {
    if (!text_)
        return;
    text_->setText(text);
    const BannerShape& shape =
        widthInEms(text) * static_cast<float>(kFontSize) > kSmall.text.x ? kLarge : kSmall;
    bannerRect_->setSizeDelta(shape.size);
    bannerRect_->setAnchoredPosition({0.0f, shape.centreY});
    textRect_->setSizeDelta(shape.text);
    banner_->setActive(true);
    remaining_ = Toast::kShortSeconds;
    shown_ = true;
}

void ToastOverlay::Tick() {
    if (!shown_)
        return;
    remaining_ -= engine::Time::delta();
    if (remaining_ <= 0.0f)
        Hide();
}

void ToastOverlay::Hide() {
    shown_ = false;
    remaining_ = 0.0f;
    if (banner_)
        banner_->setActive(false);
}

void ToastOverlay::Dispose() {
    Hide();
    if (&Toast::Current() == this)
        Toast::SetCurrent(nullptr);
    if (root_)
        root_->destroy();
    root_.reset();
    banner_.reset();
    text_.reset();
    bannerRect_.reset();
    textRect_.reset();
}

const std::string& ToastOverlay::ShownText() const {
    return shown_ && text_ ? text_->text() : noText();
}

}  // namespace Vantry
