/*
 * Builds the object trees of the game's screens and registers the builders by name in the resource
 * catalogue. A screen builder sets up the root, gives it the entity the game knows it by, then
 * adds children, later ones lying over earlier ones. Widgets the game changes while running carry
 * an entity and, where several share one, a custom id, so these pairs must stay in step with the
 * code that sends to them. View components get their references here, at build time, and dialogs
 * and one-off groups are built first and hidden afterwards.
 */
#include "content/ScreenTemplates.h"

#include "characters/JoystickControl.h"
#include "content/CountdownLabel.h"
#include "content/HeightStrip.h"
#include "content/KeyRemap.h"
#include "content/LoadingScreenController.h"
#include "content/RaceEndHud.h"
#include "content/RaceOverlay.h"
#include "content/ScreenViews.h"
#include "content/SettingsToggle.h"
#include "content/UIBuilder.h"
#include "entities/TARVUIEntityButton.h"
#include "entities/TARVUIEntityWidgets.h"
#include "outcome/RatingChanger.h"
#include "outcome/RatingHolder.h"
#include "platform/animation/Animator.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ModalScope.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScaleTween.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIImage.h"
#include "utils/StringTable.h"

using namespace ui_build;
using namespace Assets::Scripts::Entities::UI::Components;
using Assets::Scripts::Entities::Components::TARVEntity;
using Assets::Scripts::Manager::JoystickControl;
using Mirelo::UI::RatingChanger;
using Mirelo::UI::RatingHolder;

namespace {

const Vector2 Centre{0.5f, 0.5f};
const Vector2 Top{0.5f, 1};
const Vector2 Bottom{0.5f, 0};
const Vector2 TopLeft{0, 1};
const Vector2 TopRight{1, 1};

// Declared ahead because BuildRatingWindow makes the player's plank with it before its definition
// further down.
void BuildPlank(SceneObject& root);

// The screen's own entity, on its root (the factory initialises every entity under a screen).
TARVEntity& ScreenEntity(SceneObject& root, TARV::Entity entity) {
    // This entity stands for the screen as a whole; widgets and groups below it carry their own.
    auto& e = root.AddComponent<TARVEntity>();
    e.Entity = entity;
    return e;
}

// A label the game sets by address.
::Text& AddressedLabel(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                       Vector2 size, const std::string& text, float fontSize, TARV::Entity entity,
                       int customId = -1, const Color& color = Color::White()) {
    ::Text& label = Label(parent, name, anchor, position, size, text, fontSize, color);
    label.Shadow = true;
    // The widget sits on the label's own object, and its entity is the address under which the
    // game finds the text.
    auto& widget = label.GetObject().AddComponent<TARVUIEntityText>();
    widget.Entity = entity;
    // The custom id tells apart labels that share an entity, such as the lines of the live
    // placing; -1 is the default for a label that is alone under its entity.
    widget.CustomData = std::make_shared<EntityCustomData>(customId);
    return label;
}

// A panel that the game shows and hides by address.
SceneObject& AddressedGroup(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                            Vector2 size, TARV::Entity entity) {
    // The group is a bare element without an image, so showing or hiding it takes its children
    // along and leaves nothing of its own behind.
    SceneObject& group = Element(parent, name, anchor, position, size);
    group.AddComponent<TARVEntity>().Entity = entity;
    return group;
}

// Shared by the menu and the HUD. Both children are placed from the pill's left edge: the icon is
// centred at 60, and the count runs from 100 to 300 within the pill's 320.
void CoinsCounter(SceneObject& parent, Vector2 anchor, Vector2 position) {
    UIImage& pill = Panel(parent, "Coins", anchor, position, {320, 110}, Palette::Glass);
    Picture(pill.GetObject(), "CoinIcon", "UI/Coin", {0, 0.5f}, {60, 0}, {84, 84});
    ::Text& label = Label(pill.GetObject(), "CoinCount", {0, 0.5f}, {200, 0}, {200, 100}, "0", 60);
    // Left-aligned, so a growing number extends to the right and its first digit stays by the
    // coin.
    label.Alignment = ::Text::Anchor::MiddleLeft;
    label.Shadow = true;
    // Bound by a resource name as well as an entity, unlike the plain text widget that
    // AddressedLabel adds.
    auto& counter = label.GetObject().AddComponent<TARVUIEntityTextResource>();
    counter.Entity = TARV::Entity::UITextCoinsCounter;
    counter.StringResourceType = "Coins";
}

// The dialog's OK at the bottom of its sheet: Enter inside the dialog presses it rather than a
// default button behind.
Button& OkButton(SceneObject& sheet, const std::string& name) {
    // Placed from the sheet's bottom edge, so it keeps its distance from there whatever the
    // sheet's height: centred 80 up and 100 high, it covers 30 to 130.
    auto& close = Rimmed(Panel(sheet, name, Bottom, {0, 80}, {300, 100}, Palette::Start, "UI/Button"));
    auto& button = close.GetObject().AddComponent<Button>();
    Focusable(button, close);
    button.IsDefault = true;
    Localised(Label(close.GetObject(), "Label", Centre, {0, 4}, {280, 90}, "Ok", 52)).Shadow = true;
    return button;
}

// A second dialog over the settings: a row per remappable action, the defaults and OK. It closes
// with the settings panel.
void BuildKeysPanel(SceneObject& settings, Button& open) {
    // A child of the settings panel, so hiding the settings hides this dialog too, without any
    // code for it.
    SceneObject& panel = Stretched(settings, "KeysPanel");
    panel.AddComponent<ModalScope>();
    // Made before the sheet so that it lies under it and catches the presses that miss the sheet.
    Stretched(panel, "Backdrop").AddComponent<UIImage>().Tint = Palette::Dim;
    constexpr float sheetHeight = 1180, pitch = 112;
    SceneObject& sheet = Element(panel, "KeysSheet", Centre, {0, 150}, {760, sheetHeight});
    // Opaque: the settings sheet lies right behind it.
    Panel(sheet, "Back", Centre, {0, 0}, {760, sheetHeight},
          Color(Palette::Card.r, Palette::Card.g, Palette::Card.b, 1));
    Localised(Label(sheet, "Title", Top, {0, -70}, {700, 90}, "Keys", 72, Palette::Ink));
    // Rows run down from 400 above the sheet's centre; faces 100 high on a pitch of 112 leave gaps
    // of 12.
    float y = 400;
    for (int i = 0; i < KeyRemap::ActionCount; ++i) {
        // The row count follows KeyRemap's table. A longer table pushes the defaults button down
        // towards OK, and the sheet's height does not grow with it.
        const KeyRemap::Action& action = KeyRemap::Actions()[i];
        UIImage& face = Panel(sheet, std::string(action.Name) + "KeyRow", Centre, {0, y}, {600, 100},
                              SettingsToggle::OnFace, "UI/Button");
        y -= pitch;
        auto& button = face.GetObject().AddComponent<Button>();
        Focusable(button, face);
        auto& row = face.GetObject().AddComponent<KeyRow>();
        // The row needs both: the key says which binding it stands for, the caption how to name
        // it.
        row.Key = action.Key;
        row.Caption = action.Caption;
        row.Label = Label(face.GetObject(), "Label", Centre, {0, 4}, {560, 92}, "", 46);
    }
    // The loop leaves y one pitch below the last row, so this button follows on whatever the
    // count. With five actions y ends at 400 - 5 * 112 = -160 and the button sits at -170.
    UIImage& defaultsFace =
        Panel(sheet, "DefaultsButton", Centre, {0, y - 10}, {600, 100}, Palette::Restart, "UI/Button");
    auto& defaults = defaultsFace.GetObject().AddComponent<Button>();
    Focusable(defaults, defaultsFace);
    Localised(Label(defaultsFace.GetObject(), "Label", Centre, {0, 4}, {560, 92}, "Defaults", 46));
    // Captures nothing, as the defaults are restored in KeyRemap itself and not in this panel, so
    // the handler depends on no object's lifetime.
    defaults.OnClick.AddListener([] { KeyRemap::RestoreDefaults(); });
    Button& close = OkButton(sheet, "KeysCloseButton");
    // The switch lives on the settings panel, outside the panel it controls, so it is not switched
    // off together with the keys dialog when that is hidden.
    auto& switcher = settings.AddComponent<PanelSwitch>();
    switcher.Panel = panel;
    switcher.Open = open;
    switcher.Close = close;
    // Hidden last, once its rows and buttons are built and wired.
    panel.SetActive(false);
}

void BuildMainScreen(SceneObject& root) {
    ScreenRoot(root, 10);
    ScreenEntity(root, TARV::Entity::UIMainScreen);
    ::Text& level =
        Label(root, "Level", Top, {0, -300}, {700, 140}, StringTable::Format("Level", {"1"}), 110);
    level.Shadow = true;
    // The text above, with level 1, is what the label is built with; LevelLabel holds the
    // reference through which it can be changed.
    root.AddComponent<LevelLabel>().Label = level;
    CoinsCounter(root, TopRight, {-200, -120});

    auto& start = EntityButton(root, "StartButton", Bottom, {0, 500}, {680, 200}, "TapToPlay", Palette::Start,
                               TARV::Entity::UIButtonStartGame, -1, TARV::Events::StartGame_ButtonClicked);
    LocalisedLabelOf(start.GetObject());
    // The menu's default button, so the confirm key starts the game. The OK buttons of the dialogs
    // are defaults too, and the dialogs' modal scopes keep the two from competing.
    start.GetObject().GetComponent<Button>()->IsDefault = true;
    Rimmed(*start.GetObject().GetComponent<UIImage>());
    // A gentle pulse: the button swells by 6 percent, from 680 to about 721 wide, in 0.6 s. It
    // starts on enable, so it runs again when the menu comes back.
    auto& pulse = start.GetObject().AddComponent<ScaleTween>();
    pulse.To = {1.06f, 1.06f, 1};
    pulse.Duration = 0.6f;
    pulse.PlayOnEnable = true;

    struct ToggleDef {
        const char* Name;
        const char* Caption;
        SettingsToggle::Setting Kind;
        const char* OnNote = "";
        const char* OffNote = "";
    };
    // The settings: a gear in the top left opens a panel of switches over the menu, so the menu
    // itself leaves the characters at the tower's foot in view.
    UIImage& gearFace = Panel(root, "SettingsButton", TopLeft, {110, -120}, {130, 130}, Palette::Glass);
    auto& gear = gearFace.GetObject().AddComponent<Button>();
    Focusable(gear, gearFace);
    // The picture covers most of the button's face, so it must let presses through to the face
    // behind it.
    Picture(gearFace.GetObject(), "Gear", "UI/Gear", Centre, {0, 0}, {96, 96}).RaycastTarget = false;
    // The panel is a modal dialog: a full-screen backdrop dims the menu and takes every press
    // that misses the sheet, and the keys reach only the sheet's buttons.
    SceneObject& panel = Stretched(root, "SettingsPanel");
    panel.AddComponent<ModalScope>();
    UIImage& backdrop = Stretched(panel, "Backdrop").AddComponent<UIImage>();
    backdrop.Tint = Palette::Dim;
    // Eight switches and the keys button between the title and OK: a little tighter than the keys
    // panel's rows.
    constexpr float sheetHeight = 1180, pitch = 100, faceHeight = 88;
    SceneObject& sheet = Element(panel, "Sheet", Centre, {0, 150}, {760, sheetHeight});
    Panel(sheet, "Back", Centre, {0, 0}, {760, sheetHeight}, Palette::Card);
    Localised(Label(sheet, "Title", Top, {0, -70}, {700, 90}, "Settings", 72, Palette::Ink));
    // The order here is the order on the sheet, from the top down. The captions are string table
    // keys, and the object names are separate from them.
    const ToggleDef toggles[] = {
        {"MusicToggle", "Music", SettingsToggle::Setting::Music},
        {"SoundToggle", "Sound", SettingsToggle::Setting::Sound},
        {"VibrationToggle", "Vibration", SettingsToggle::Setting::Vibration},
        {"LeftHandedToggle", "LeftHand", SettingsToggle::Setting::LeftHanded, "StickLeft", "StickRight"},
        {"ReducedMotionToggle", "LessMotion", SettingsToggle::Setting::ReducedMotion},
        {"TextSizeToggle", "LargeText", SettingsToggle::Setting::LargeText},
        {"GhostToggle", "Ghost", SettingsToggle::Setting::Ghost},
        {"LanguageToggle", "Language", SettingsToggle::Setting::Language}};
    // Faces 88 high on a pitch of 100 leave gaps of 12; the eight switches sit from 400 down to
    // -300.
    float y = 400;
    for (const ToggleDef& t : toggles) {
        UIImage& face = Panel(sheet, t.Name, Centre, {0, y}, {600, faceHeight}, Palette::Toggle, "UI/Button");
        y -= pitch;
        auto& button = face.GetObject().AddComponent<Button>();
        Focusable(button, face);
        // Tests the note's first character. A switch with a note has a longer line to fit in the
        // same width, so its label is built at 40 instead of 46.
        const bool noted = *t.OnNote != 0;
        ::Text& label = Label(face.GetObject(), "Label", Centre, {0, 4}, {560, faceHeight - 8},
                              StringTable::Get(t.Caption), noted ? 40 : 46);
        // The toggle gets the label and the face as well as the setting, since both the wording
        // and the colour can depend on its state.
        auto& toggle = face.GetObject().AddComponent<SettingsToggle>();
        toggle.Kind = t.Kind;
        toggle.Caption = t.Caption;
        toggle.OnNote = t.OnNote;
        toggle.OffNote = t.OffNote;
        toggle.Label = label;
        toggle.Face = face;
    }
    // After eight switches y is -400, so this button sits at -404 and ends at -448. The OK
    // button's top is at -460, which leaves 12 between them: a ninth switch needs a taller sheet
    // or a tighter pitch.
    UIImage& keysFace =
        Panel(sheet, "KeysButton", Centre, {0, y - 4}, {600, faceHeight}, Palette::Toggle, "UI/Button");
    auto& keys = keysFace.GetObject().AddComponent<Button>();
    Focusable(keys, keysFace);
    Localised(Label(keysFace.GetObject(), "Label", Centre, {0, 4}, {560, faceHeight - 8}, "Keys", 46));
    Button& closeButton = OkButton(sheet, "CloseButton");
    // On the screen's root and not on the panel, so it stays active while the panel is hidden and
    // the gear can open it.
    auto& switcher = root.AddComponent<PanelSwitch>();
    switcher.Panel = panel;
    switcher.Open = gear;
    switcher.Close = closeButton;
    // Built last inside the settings panel, so the keys dialog lies over the settings sheet. It
    // takes the keys button as its opener, which is why that button is made first.
    BuildKeysPanel(panel, keys);
    // Only now hidden; the keys dialog inside it has its own flag, already off, so opening the
    // settings does not bring it up as well.
    panel.SetActive(false);
}

void BuildPreLoadScreen(SceneObject& root) {
    ScreenRoot(root, 100);
    // Before the entity: Init finds the animator on the same object.
    root.AddComponent<Animator>().SetController(LoadingScreenController());
    ScreenEntity(root, TARV::Entity::UISimpleLoadingScreen);
    // The cover and the content are siblings, not parent and child, so that the view below can
    // treat the plain background and the things on it separately.
    SceneObject& coverObject = Stretched(root, "Cover");
    auto& cover = coverObject.AddComponent<UIImage>();
    cover.Tint = Palette::Cover;
    SceneObject& content = Stretched(root, "Content");
    ::Text& logo =
        Localised(Label(content, "Logo", Centre, {0, 180}, {1000, 200}, "GameTitle", 150, Palette::Gold));
    logo.Shadow = true;
    Picture(content, "Ladder", "UI/Ladder", Centre, {0, 420}, {200, 200}, Color(1, 1, 1, 0.9f));
    // Back and bar share a centre; 700 by 56 against 680 by 36 leaves an even border of 10 all
    // round.
    Panel(content, "BarBack", Centre, {0, -200}, {700, 56}, Color(1, 1, 1, 0.2f));
    UIImage& bar = Picture(content, "Bar", "UI/White", Centre, {0, -200}, {680, 36}, Palette::Start);
    // A filled image shows a fraction of itself, so progress needs no resizing. It starts at 0,
    // and an unfilled bar would look like a finished load until the first update.
    bar.ImageType = UIImage::Type::Filled;
    bar.SetFillAmount(0);
    Localised(Label(content, "Hint", Centre, {0, -300}, {900, 80}, "Loading", 48, Color(1, 1, 1, 0.8f)));
    // Two views share the work on the root: this one has the cover and the content, the other the
    // bar.
    auto& view = root.AddComponent<LoadingCoverView>();
    view.Cover = cover;
    view.Content = content;
    root.AddComponent<LoadingProgressView>().Bar = bar;
}

// A still picture with no buttons or views. The pause card's restart and main menu also switch to
// this screen while asking for the level's rebuild.
void BuildTitleScreen(SceneObject& root) {
    ScreenRoot(root, 5);
    ScreenEntity(root, TARV::Entity::UITitleScreen);
    // The sky comes first because it fills the screen and would hide anything made before it.
    SceneObject& sky = Stretched(root, "Sky");
    sky.AddComponent<UIImage>().Tint = Palette::Sky;
    Picture(root, "Crown", "UI/Crown", Centre, {0, 420}, {260, 260});
    ::Text& logo = Localised(Label(root, "Logo", Centre, {0, 180}, {1000, 200}, "GameTitle", 150));
    logo.Shadow = true;
    Localised(Label(root, "Tagline", Centre, {0, 20}, {1000, 90}, "Tagline", 56));
}

// The four buttons send the same event from the same entity, so the id alone carries the
// direction: 0 up, 1 down, 2 left, 3 right. The ids must match what the receiver expects.
void DirectionButton(SceneObject& parent, const char* name, const char* sprite, Vector2 position, int id,
                     Input::Key key) {
    auto& button = EntityButton(parent, name, Centre, position, {HudLayout::ArrowSize, HudLayout::ArrowSize},
                                "", Palette::Glass, TARV::Entity::UIButtonControll, id,
                                TARV::Events::Controll_ButtonClicked);
    // Steps come every frame while held: a buzz per step would be too much.
    button.VibrateOnUp = false;
    // The shortcut lets the key work the same button as a finger does, so both take one path into
    // the game.
    Button& widget = *button.GetObject().GetComponent<Button>();
    widget.HasShortcut = true;
    widget.Shortcut = key;
    // The arrow must not take the press from the button it lies on.
    Picture(button.GetObject(), "Arrow", sprite, Centre, {0, 0}, {96, 96}, Palette::Arrow).RaycastTarget =
        false;
}

// The height strip down the right edge, between the coins and the arrows: the cap on top, the
// ground below, a dot per rival near the player and the player's own dot, drawn last, on top.
void BuildHeightStrip(SceneObject& root) {
    constexpr float length = HudLayout::StripLength;
    SceneObject& strip =
        Element(root, "HeightStrip", {1, 0.5f}, {-HudLayout::StripX, HudLayout::StripY}, {100, length});
    UIImage& track = Panel(strip, "Track", Centre, {0, 0}, {22, length}, Color(0.05f, 0.07f, 0.15f, 0.7f));
    // The strip is for looking at: its track, cap, ground and dots all let presses through.
    track.RaycastTarget = false;
    Picture(strip, "Cap", "UI/Crown", Top, {0, 40}, {64, 64}).RaycastTarget = false;
    Panel(strip, "Ground", Bottom, {0, -8}, {70, 16}, Palette::Start).RaycastTarget = false;
    auto& view = strip.AddComponent<HeightStrip>();
    view.Track = *track.GetObject().GetComponent<RectTransform>();
    // Marks are children of the track, anchored at its bottom centre, so a mark's y is its height
    // above the ground end of the strip, from 0 to the track's length.
    auto marker = [&](const std::string& name, float size, const Color& tint) -> RectTransform& {
        UIImage& dot = Picture(track.GetObject(), name, "UI/Circle", Bottom, {0, 0}, {size, size}, tint);
        dot.RaycastTarget = false;
        return *dot.GetObject().GetComponent<RectTransform>();
    };
    // Six marks are made up front and hidden, so the strip can show at most six rivals at a time.
    for (int i = 0; i < 6; ++i) {
        RectTransform& rival = marker("Rival" + std::to_string(i), 30, Color::White());
        rival.GetObject().SetActive(false);
        view.RivalMarks.emplace_back(&rival);
    }
    // The caption is a child of the mark and moves along with it. It is right-aligned and ends 6
    // short of the mark's left edge, so a longer word in another language grows away from the dot.
    RectTransform& player = marker("PlayerMark", 44, Palette::You);
    ::Text& you = Localised(Label(player.GetObject(), "You", {0, 0.5f}, {-56, 0}, {100, 50}, "You", 34,
                                  Palette::You, ::Text::Anchor::MiddleRight));
    you.Shadow = true;
    view.PlayerMark = player;
}

void BuildGameHud(SceneObject& root) {
    ScreenRoot(root, 0);
    // The HUD's corners and bottom row keep clear of a notch and rounded corners.
    root.GetComponent<Canvas>()->KeepToSafeArea = true;
    ScreenEntity(root, TARV::Entity::UIHUDScreen);
    // Top: carried ladders on the left, coins on the right.
    UIImage& ladders = Panel(root, "Ladders", TopLeft, {200, -120}, {320, 110}, Palette::Glass);
    Picture(ladders.GetObject(), "LadderIcon", "UI/Ladder", {0, 0.5f}, {60, 0}, {84, 84});
    auto& counter = AddressedLabel(ladders.GetObject(), "LadderCount", {0, 0.5f}, {200, 0}, {200, 100}, "0/0",
                                   60, TARV::Entity::UITextLadderCounter);
    counter.Alignment = ::Text::Anchor::MiddleLeft;
    CoinsCounter(root, TopRight, {-200, -120});

    // The live placing: three lines told apart by custom id.
    SceneObject& placing =
        AddressedGroup(root, "LivePlacing", TopLeft, {260, -340}, {440, 270}, TARV::Entity::UIRealtimeRating);
    Panel(placing, "Back", Centre, {0, 0}, {440, 270}, Palette::Glass).RaycastTarget = false;
    for (int line = 0; line < 3; ++line) {
        auto& text = AddressedLabel(placing, "Line" + std::to_string(line), Centre, {0, 80.0f - 80.0f * line},
                                    {400, 76}, "", 52, TARV::Entity::UITextInGameRatingCounter, line);
        text.Alignment = ::Text::Anchor::MiddleLeft;
    }

    // Bottom: the stick on one side, the direction buttons on the other.
    SceneObject& stick = Element(root, "Joystick", {0, 0}, {HudLayout::StickX, HudLayout::StickY},
                                 {HudLayout::StickSize, HudLayout::StickSize});
    // The ring image is on the stick's own object, beside the control, and the handle above it
    // ignores presses, so a touch anywhere on the stick lands on one object.
    auto& ring = stick.AddComponent<UIImage>();
    ring.ImageSprite = UIAtlas::Get().FindSprite("UI/Ring");
    ring.Tint = Color(1, 1, 1, 0.55f);
    UIImage& handle =
        Picture(stick, "Handle", "UI/Circle", Centre, {0, 0}, {170, 170}, Color(1, 1, 1, 0.85f));
    handle.RaycastTarget = false;
    auto& joystick = stick.AddComponent<JoystickControl>();
    joystick.Handle = *handle.GetObject().GetComponent<RectTransform>();
    joystick.DeadZone = 0.1f;

    // The square is three arrows wide, with the buttons set around its empty centre. Keeping them
    // under one parent lets the whole cross be moved or hidden at once.
    SceneObject& arrows = Element(root, "DirectionButtons", {1, 0}, {-HudLayout::ArrowsX, HudLayout::ArrowsY},
                                  {3 * HudLayout::ArrowSize, 3 * HudLayout::ArrowSize});
    DirectionButton(arrows, "Up", "UI/ArrowUp", {0, HudLayout::ArrowGap}, 0, Input::Key::Up);
    DirectionButton(arrows, "Down", "UI/ArrowDown", {0, -HudLayout::ArrowGap}, 1, Input::Key::Down);
    DirectionButton(arrows, "Left", "UI/ArrowLeft", {-HudLayout::ArrowGap, 0}, 2, Input::Key::Left);
    DirectionButton(arrows, "Right", "UI/ArrowRight", {HudLayout::ArrowGap, 0}, 3, Input::Key::Right);
    // Gets the two groups as whole rectangles, the stick built on the left and the arrows on the
    // right, which is the layout that mirroring starts from.
    auto& mirror = root.AddComponent<MirroredControls>();
    mirror.Controls = {*stick.GetComponent<RectTransform>(), *arrows.GetComponent<RectTransform>()};

    BuildHeightStrip(root);

    // Once the race is over the controls and the placing go; a fall says what happened.
    SceneObject& banner = Element(root, "FallBanner", Centre, {0, 360}, {960, 300});
    Panel(banner, "Back", Centre, {0, 0}, {960, 300}, Palette::Card).RaycastTarget = false;
    ::Text& headline = Label(banner, "FallHeadline", Centre, {0, 50}, {900, 130}, "", 80, Palette::Fall);
    ::Text& detail = Label(banner, "FallDetail", Centre, {0, -70}, {900, 80}, "", 46, Palette::Ink);
    // Off from the start, matching RaceEndHud's first phase, Racing, in which the banner is
    // hidden.
    banner.SetActive(false);
    auto& end = root.AddComponent<RaceEndHud>();
    // What is listed here disappears at the end of the race. The height strip, the counters and
    // the pause button are not in it and stay.
    end.Controls = {stick, arrows, placing};
    end.Banner = banner;
    // RaceEndHud takes the width of this label's box, 900, as the room for a long name, and its
    // HeadlineFontSize matches the 80 the label is built with.
    end.Headline = headline;
    end.Detail = detail;

    // The start countdown, big in the middle above the crowd; hidden while no countdown runs.
    ::Text& count = Label(root, "Countdown", Centre, {0, 250}, {900, 400}, "", 320, Palette::Gold);
    count.Shadow = true;
    // Only the text component is off; the object stays active, so enabling the text is enough to
    // show a count.
    count.SetEnabled(false);
    root.AddComponent<CountdownLabel>().Label = &count;
    // Added last, so that the pause card covers the rest of the HUD, the countdown included.
    BuildRaceOverlay(root);
}

// The player's plank and a clipped column of rivals: five whole rows (planks of 116 on a pitch of
// 128, so 628 to 640 high) with the player's in the middle, and no sliver of the rows beyond.
void BuildRatingWindow(SceneObject& parent) {
    // The column's anchor is worked out from this height: at 640 it is (320 - 320) / 640 = 0, the
    // viewport's bottom edge. At 700 it would be 30 up, which puts the hidden slot, 320 above the
    // origin, at 350 and again in the centre.
    constexpr float viewHeight = 640;
    SceneObject& window = Element(parent, "RatingWindow", Centre, {0, -200}, {900, viewHeight + 20});
    Panel(window, "Back", Centre, {0, 0}, {900, viewHeight + 20}, Color(0.9f, 0.93f, 1, 1));
    SceneObject& view = Element(window, "Viewport", Centre, {0, 0}, {880, viewHeight});
    // Clips the column to the viewport; without it, planks scrolled past the five rows would run
    // over the card.
    view.AddComponent<RectMask>();
    // Plank i sits 64 * (2i + 1) above the column's origin; at rest the hidden slot (index 2) is
    // at the viewport's centre, behind the player's plank.
    SceneObject& column =
        Element(view, "Rivals", {0.5f, (viewHeight / 2 - 5 * 64.0f) / viewHeight}, {0, 0}, {880, 0});
    // A child of the window, not of the masked viewport or the column, so the player's plank stays
    // put while the rivals move, and it lies over them because it is made later.
    SceneObject& player = parent.GetScene().CreateObject("PlayerPlank", &window.GetTransform());
    BuildPlank(player);
    // BuildPlank anchors a plank at its parent's bottom, as the column needs; this one is moved to
    // the window's centre.
    player.GetComponent<RectTransform>()->Set(Centre, {0, 0}, {860, 116});
    player.GetComponent<UIImage>()->Tint = Palette::Gold;
    if (::Text* name = player.GetComponent<RatingHolder>()->Name.Get()) {
        // The text set here is a string table key, which Localised then takes over.
        name->SetText("You");
        Localised(*name);
    }
    // Column heads just above the table, over the plank's rating and points.
    constexpr float headY = (viewHeight + 20) / 2 + 20;
    // The heads line up with the plank's columns: it is 860 wide, so a rating 110 in from the left
    // is at -430 + 110 = -320, and the points mirror it at 320. At a height of 350 the captions'
    // lower edge just meets the window's top, 330.
    Localised(Label(window, "RatingCaption", Centre, {-320, headY}, {220, 40}, "Rating", 36, Palette::Ink));
    Localised(Label(window, "PointsCaption", Centre, {320, headY}, {220, 40}, "Points", 36, Palette::Ink));
    // The changer sits on the window and gets the two things it works with: the parent for the
    // rivals' planks and the player's own holder.
    auto& changer = window.AddComponent<RatingChanger>();
    changer.RivalsParent = *column.GetComponent<RectTransform>();
    changer.PlayerHolder = *player.GetComponent<RatingHolder>();
}

void BuildEndScreen(SceneObject& root) {
    ScreenRoot(root, 20);
    ScreenEntity(root, TARV::Entity::UIEndScreen);
    SceneObject& dim = Stretched(root, "Dim");
    dim.AddComponent<UIImage>().Tint = Palette::Dim;
    Panel(root, "Card", Centre, {0, 130}, {980, 1400}, Palette::Card);
    AddressedLabel(root, "Headline", Centre, {0, 700}, {900, 140}, StringTable::Get("Incredible"), 110,
                   TARV::Entity::UIFinalLabelText, -1, Palette::Restart);

    // The gold, iron and died badges share one spot, so no more than one of them should be active
    // at a time. Gold is the one left on when the screen is built.
    SceneObject& gold = AddressedGroup(root, "GoldPlace", Centre, {0, 500}, {240, 240},
                                       TARV::Entity::UIEntityEndScreenGoldPlace);
    Picture(gold, "Crown", "UI/Crown", Centre, {0, 0}, {240, 240});
    SceneObject& iron = AddressedGroup(root, "IronPlace", Centre, {0, 500}, {240, 240},
                                       TARV::Entity::UIEntityEndScreenIronPlace);
    Picture(iron, "Medal", "UI/Circle", Centre, {0, 0}, {220, 220}, Color(0.42f, 0.46f, 0.52f, 1));
    // The number is a child of the iron badge, so it disappears with it; the gold and died badges
    // have no number.
    AddressedLabel(iron, "Place", Centre, {0, 0}, {220, 200}, "4", 120, TARV::Entity::UITextEndScreenPlace);
    SceneObject& died = AddressedGroup(root, "DiedPlace", Centre, {0, 500}, {240, 240},
                                       TARV::Entity::UIEntityEndScreenDiedPlace);
    Picture(died, "Fell", "UI/ArrowDown", Centre, {0, 0}, {200, 200}, Color(0.85f, 0.25f, 0.25f, 1));
    // Hidden after their children are made. The game turns the badges on and off by entity, so
    // they exist from the start instead of being created when needed.
    died.SetActive(false);
    iron.SetActive(false);

    AddressedLabel(root, "ClimbPlace", Centre, {0, 330}, {900, 90}, StringTable::Format("ClimbPlace", {"1"}),
                   60, TARV::Entity::UIClimbPlaceText, -1, Palette::Ink);
    // The amount is left-aligned and starts a small gap right of the coin, so they never overlap.
    constexpr float coinX = -90, coinSize = 90, amountGap = 16, amountWidth = 260;
    Picture(root, "EarnedCoin", "UI/Coin", Centre, {coinX, 220}, {coinSize, coinSize});
    // What the numbers are: a word beside the place badge and before the coins.
    Localised(Label(root, "PlaceCaption", Centre, {-270, 500}, {220, 70}, "Place", 46, Palette::Ink));
    // The caption ends as far left of the coin as the amount begins right of it: the coin covers
    // -135 to -45, the caption's right edge is at -151 and the amount's left edge at -29, 16
    // either way.
    Localised(Label(root, "CoinsCaption", Centre, {coinX - coinSize / 2 - amountGap - 110, 220}, {220, 80},
                    "Coins", 46, Palette::Ink, ::Text::Anchor::MiddleRight));
    auto& earned =
        AddressedLabel(root, "CoinsEarned", Centre, {coinX + coinSize / 2 + amountGap + amountWidth / 2, 220},
                       {amountWidth, 100}, "+0", 70, TARV::Entity::UICoinsEarnedText, -1, Palette::Ink);
    earned.Alignment = ::Text::Anchor::MiddleLeft;
    // The window spans 130 down to -530, which keeps it below the coins row and 40 above the
    // card's lower edge at -570.
    BuildRatingWindow(root);
    auto& next =
        EntityButton(root, "RestartButton", Bottom, {0, 200}, {640, 180}, "Continue", Palette::Restart,
                     TARV::Entity::UIButtonRestartGame, -1, TARV::Events::RestartGame_ButtonClicked);
    // The button was given a string table key as its label, so the label still has to be
    // localised.
    LocalisedLabelOf(next.GetObject());
    // The only button on this screen, and the default, so the confirm key moves on to the next
    // level's menu without a pointer.
    next.GetObject().GetComponent<Button>()->IsDefault = true;
    Rimmed(*next.GetObject().GetComponent<UIImage>());
}

void BuildFailScreen(SceneObject& root) {
    ScreenRoot(root, 20);
    ScreenEntity(root, TARV::Entity::UIFailScreen);
    SceneObject& dim = Stretched(root, "Dim");
    dim.AddComponent<UIImage>().Tint = Palette::Dim;
    // Tall enough that the restart button, shadow and all, stays on the card.
    Panel(root, "Card", Centre, {0, 25}, {900, 970}, Palette::Card);
    // The same arrow and red as the fallen badge on the end screen, so that both screens show a
    // fall alike.
    Picture(root, "Fell", "UI/ArrowDown", Centre, {0, 330}, {200, 200}, Color(0.85f, 0.25f, 0.25f, 1));
    Localised(Label(root, "Headline", Centre, {0, 150}, {860, 140}, "KnockedOff", 100, Palette::Ink));
    Localised(Label(root, "Text", Centre, {0, 30}, {860, 80}, "TryAgain", 52, Palette::Ink));
    auto& again =
        EntityButton(root, "ContinueButton", Centre, {0, -140}, {600, 170}, "Continue", Palette::Start,
                     TARV::Entity::UIFailScreen, 0, TARV::Events::ContinueGameAfterFail);
    // Continue is the rimmed default; the restart below it gets neither, so a hasty confirm does
    // not choose the restart. The two also differ in entity and event, with ids 0 and 1.
    LocalisedLabelOf(again.GetObject());
    again.GetObject().GetComponent<Button>()->IsDefault = true;
    Rimmed(*again.GetObject().GetComponent<UIImage>());
    auto& restart =
        EntityButton(root, "RestartButton", Centre, {0, -330}, {600, 150}, "Restart", Palette::Restart,
                     TARV::Entity::UIButtonRestartGame, 1, TARV::Events::RestartGame_ButtonClicked);
    LocalisedLabelOf(restart.GetObject());
}

void BuildPlank(SceneObject& root) {
    // The rectangle comes first, since the parts below are placed from its edges. The anchor is
    // the parent's bottom, so a plank's y is its height above the column's origin.
    root.AddComponent<RectTransform>().Set(Bottom, {}, {860, 116});
    auto& face = root.AddComponent<UIImage>();
    face.ImageSprite = UIAtlas::Get().FindSprite("UI/Panel");
    face.ImageType = UIImage::Type::Sliced;
    // White leaves the sprite's own colours as they are; BuildRatingWindow tints the player's
    // plank gold after building it.
    face.Tint = Color(1, 1, 1, 1);
    auto& holder = root.AddComponent<RatingHolder>();
    ::Text& rating = Label(root, "Rating", {0, 0.5f}, {110, 0}, {180, 100}, "0", 54, Palette::Ink);
    ::Text& name = Label(root, "Name", {0, 0.5f}, {420, 0}, {420, 100}, "", 50, Palette::Ink,
                         ::Text::Anchor::MiddleLeft);
    // Rivals show no points; the player's plank writes its own.
    ::Text& points = Label(root, "Subscribers", {1, 0.5f}, {-110, 0}, {200, 100}, "", 50, Palette::Ink);
    // Made last, so it lies over the texts. It borrows the face's sprite and slicing to match the
    // plank's outline, and its alpha of 0 keeps it unseen until something raises it.
    SceneObject& blinkObject = Stretched(root, "Blink");
    auto& blink = blinkObject.AddComponent<UIImage>();
    blink.ImageSprite = face.ImageSprite;
    blink.ImageType = UIImage::Type::Sliced;
    blink.Tint = Color(1, 1, 1, 0);
    blink.RaycastTarget = false;
    // Users of a plank reach its parts through the holder and not by object name, as
    // BuildRatingWindow does for the player's name.
    holder.Rating = rating;
    holder.Name = name;
    holder.Subscribers = points;
    holder.Blink = blink;
}

}  // namespace

void RegisterScreenTemplates() {
    for (const std::shared_ptr<const Sprite>& sprite : UIAtlas::Get().Sprites()) {
        // Shares the atlas's own sprite under its name and makes no copy. The cast is there
        // because the catalogue takes a pointer to a non-const asset, so a change made through it
        // would show everywhere the sprite is used.
        ResourceCatalogue::RegisterAsset<Sprite>(sprite->Name, std::const_pointer_cast<Sprite>(sprite));
    }
    // Registers the builder that also makes the player's plank, so a plank created by this name
    // has the same parts and measures. The strings here are lookup keys: renaming one means
    // renaming it wherever it is asked for.
    ResourceCatalogue::RegisterTemplate("PlankBackground", BuildPlank);
    ResourceCatalogue::RegisterTemplate("MainScreen", BuildMainScreen);
    ResourceCatalogue::RegisterTemplate("PreLoadScreen", BuildPreLoadScreen);
    ResourceCatalogue::RegisterTemplate("TitleScreen", BuildTitleScreen);
    ResourceCatalogue::RegisterTemplate("GameHud", BuildGameHud);
    ResourceCatalogue::RegisterTemplate("EndScreen", BuildEndScreen);
    ResourceCatalogue::RegisterTemplate("FailScreen", BuildFailScreen);
}
