/*
 * Defines the records that carry a request to an entity over the message bus. Each constructor
 * hands the address, the custom data and the TARV::Events value of its own record to
 * EntityMessage, then stores the payload in public fields. The records do no work themselves:
 * whoever handles the event reads the fields and acts. Strings, lists and shared pointers are
 * taken by value and moved in, so a caller that passes a temporary or uses std::move avoids a
 * copy.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bus/TARVMessageBase.h"
#include "messages/BaseDataEntity.h"
#include "messages/CameraMessages.h"
#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

// The declaration is enough here because the records hold textures only through shared_ptr; code
// that creates or uses a texture needs the full type.
class Texture;

// Records addressed to an entity. Every constructor takes the address first and the custom data
// last; without custom data the message reaches every entity with the addressed identifier.
// Types whose name a field repeats (Color, Texture) are written qualified: inside the record the
// plain name means the field.
namespace Assets::Scripts::Interfaces {

class EntitySetActive_Message : public EntityMessage {
public:
    EntitySetActive_Message(TARV::Entity entity, bool active,
                            std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::EntitySetActive), Active(active) {}

    // Shows (true) or hides the entity's scene object.
    bool Active = false;
};

// Sets a lasting integer parameter, whereas EntityAnimatorSetTriger_Message names a trigger to
// fire.
class EntityAnimatorState_Message : public EntityMessage {
public:
    EntityAnimatorState_Message(TARV::Entity entity, int state,
                                std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::EntityAnimatorState), State(state) {}

    // Value for the animation parameter "State".
    int State = 0;
};

class EntityAnimatorSetTriger_Message : public EntityMessage {
public:
    EntityAnimatorSetTriger_Message(TARV::Entity entity, std::string trigerName,
                                    std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::EntityAnimatorSetTriger),
          TrigerName(std::move(trigerName)) {}

    // Matched by name on the receiving side, so it must equal the trigger's name in the entity's
    // animator.
    std::string TrigerName;
};

// Parks Message on the entity until its animation raises EventId.
class EntitySetAnimationEvent_Message : public EntityMessage {
public:
    // The parked record can be of any type derived from TARVBaseMessage, for example a
    // CameraRotation_Message.
    EntitySetAnimationEvent_Message(TARV::Entity entity, int eventId,
                                    std::shared_ptr<TARVBaseMessage> message,
                                    std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::EntitySetAnimationEvent),
          EventId(eventId),
          Message(std::move(message)) {}

    int EventId = 0;
    // Shared ownership keeps the parked record alive until the animation event comes, even if the
    // sender has dropped its own pointer. A sender that keeps the pointer can still change the
    // record while it waits.
    std::shared_ptr<TARVBaseMessage> Message;
};

class EntitySetPosition_Message : public EntityMessage {
public:
    // isLocal has no default, so every sender has to choose the space: (0, 2, 0) is a point near
    // the world's origin or one two units from the parent's, depending on this flag.
    EntitySetPosition_Message(TARV::Entity entity, const Vector3& position, bool isLocal,
                              std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::EntitySetPosition),
          Position(position),
          IsLocal(isLocal) {}

    Vector3 Position;
    // Relative to the parent instead of the world.
    bool IsLocal = false;
};

// Takes angles, unlike CameraRotation_Message, which takes a quaternion. A quarter turn about the
// vertical axis is (0, 90, 0).
class EntitySetRotation_Message : public EntityMessage {
public:
    EntitySetRotation_Message(TARV::Entity entity, const Vector3& rotation,
                              std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::EntitySetRotation), Rotation(rotation) {}

    // Euler angles in degrees.
    Vector3 Rotation;
};

class EntityParticleSystemPlay_Message : public EntityMessage {
public:
    // Explicit because the custom data has a default: without it a bare TARV::Entity would
    // silently convert into this record. The same holds for the other records that need nothing
    // but an address.
    explicit EntityParticleSystemPlay_Message(TARV::Entity entity,
                                              std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::EntityParticleSystemPlay) {}
};

// Finds its targets independently of the play request. Sent without custom data, it reaches every
// entity with the identifier, even if the play was addressed with custom data.
class EntityParticleSystemStop_Message : public EntityMessage {
public:
    explicit EntityParticleSystemStop_Message(TARV::Entity entity,
                                              std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::EntityParticleSystemStop) {}
};

class EntitySetSpriteRenderer_Message : public EntityMessage {
public:
    EntitySetSpriteRenderer_Message(TARV::Entity entity, std::string spriteName,
                                    std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::EntitySetSpriteRenderer),
          SpriteName(std::move(spriteName)) {}

    // A name, not the image: the receiver has to look the sprite up. EntitySetRawImage_Message is
    // the record that carries the image itself.
    std::string SpriteName;
};

class EntitySetSpriteColor_Message : public EntityMessage {
public:
    // The colour is copied, so later changes to the caller's variable do not reach the record.
    EntitySetSpriteColor_Message(TARV::Entity entity, const ::Color& color,
                                 std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::EntitySetSpriteColor), Color(color) {}

    ::Color Color;
};

class EntitySetRawImage_Message : public EntityMessage {
public:
    EntitySetRawImage_Message(TARV::Entity entity, std::shared_ptr<::Texture> texture,
                              std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::EntitySetRawImage),
          Texture(std::move(texture)) {}

    // Shares ownership, so the texture lives at least as long as the record, even if the sender
    // lets go of it right after emitting.
    std::shared_ptr<::Texture> Texture;
};

// Asks the entity to emit its world position under EventToThrow.
class EntityThrowPositionEvent_Message : public EntityMessage {
public:
    // The sender chooses the event of the reply and must be listening for it before this request
    // is handled. Different events for different requests keep their answers apart.
    EntityThrowPositionEvent_Message(TARV::Entity entity, TARV::Events throwEvent,
                                     std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::EntityThrowPositionEvent),
          EventToThrow(throwEvent) {}

    TARV::Events EventToThrow{};
};

// Asks the entity to emit its screen position under EventToThrow.
class EntityThrowUIPositionEvent_Message : public EntityMessage {
public:
    // Built like EntityThrowPositionEvent_Message, but the answer is in screen space, so the two
    // replies should not share one event unless the listener can tell them apart.
    EntityThrowUIPositionEvent_Message(TARV::Entity entity, TARV::Events throwEvent,
                                       std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::EntityThrowUIPositionEvent),
          EventToThrow(throwEvent) {}

    TARV::Events EventToThrow{};
};

class SetRenderPropertyColor_Message : public EntityMessage {
public:
    // resetToStart comes before the optional arguments and must always be given. A colour is
    // needed even for a reset, where it goes unused. To pass custom data, write the slot out as
    // well: (entity, id, color, false, -1, data).
    SetRenderPropertyColor_Message(TARV::Entity entity, int propertyNameId, const ::Color& color,
                                   bool resetToStart, int materialIndex = -1,
                                   std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::SetRenderPropertyColor),
          PropertyNameId(propertyNameId),
          Color(color),
          ResetToStart(resetToStart),
          MaterialIndex(materialIndex) {}

    // Renderer property identifier.
    int PropertyNameId = 0;
    ::Color Color;
    // Restore the property's starting value instead of setting Color.
    bool ResetToStart = false;
    // Material slot; -1 for all.
    int MaterialIndex = -1;
};

// Has no reset flag, unlike the colour record: going back to an earlier texture means sending that
// texture again.
class SetRenderPropertyTexture_Message : public EntityMessage {
public:
    SetRenderPropertyTexture_Message(TARV::Entity entity, int propertyNameId,
                                     std::shared_ptr<::Texture> texture, int materialIndex = -1,
                                     std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::SetRenderPropertyTexture),
          PropertyNameId(propertyNameId),
          Texture(std::move(texture)),
          MaterialIndex(materialIndex) {}

    int PropertyNameId = 0;
    std::shared_ptr<::Texture> Texture;
    // Stands before the custom data, so a sender that passes custom data must also write the slot,
    // -1 for the default.
    int MaterialIndex = -1;
};

// The addressed entity adds its world position to the flagged coordinates of the inner move's end
// position and emits the inner record under CameraMoveTo.
class CameraMoveToEntity_Message : public EntityMessage {
public:
    // The parameter type is qualified with Interfaces because the field below has the same name as
    // the class and hides it inside this record.
    CameraMoveToEntity_Message(TARV::Entity entity,
                               std::shared_ptr<Interfaces::CameraMoveTo_Message> cameraMoveTo_Message,
                               std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::CameraMoveToEntity),
          CameraMoveTo_Message(std::move(cameraMoveTo_Message)) {}

    // Shared with the sender, not copied: a change to the inner record through this pointer is
    // seen by everyone who holds it, which matters when one move is sent more than once.
    std::shared_ptr<Interfaces::CameraMoveTo_Message> CameraMoveTo_Message;
    // These flags are not constructor arguments, so set them before emitting; left false, they
    // keep the inner end position as given. Despite the name the entity's coordinate is added:
    // with OverrideX and OverrideZ set, an end position of (0, 5, -10) and an entity at (3, 2, 7)
    // give (3, 5, -3).
    bool OverrideX = false;
    bool OverrideY = false;
    bool OverrideZ = false;
};

class UISetText_Message : public EntityMessage {
public:
    UISetText_Message(TARV::Entity entity, std::string text,
                      std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UISetText), Text(std::move(text)) {}

    // Final text: the record has no format arguments, so numbers must be put into the string
    // beforehand.
    std::string Text;
};

// The widget counterpart of EntitySetSpriteRenderer_Message. It travels under a different event,
// so the two do not replace each other.
class UISetSprite_Message : public EntityMessage {
public:
    UISetSprite_Message(TARV::Entity entity, std::string spiteName,
                        std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UISetSprite),
          SpiteName(std::move(spiteName)) {}

    std::string SpiteName;
};

class UISetColor_Message : public EntityMessage {
public:
    // Which colour of the widget to set.
    enum class TypeColor : int32_t {
        // The values are written out, so reordering the lines does not change the numbers.
        None = 0,
        Text = 1,
        Image = 2,
        Normal = 3,
        Disabled = 4,
        Highlighted = 5,
        Pressed = 6,
    };

    UISetColor_Message(TARV::Entity entity, const ::Color& color, TypeColor colorType,
                       std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UISetColor),
          Color(color),
          ColorType(colorType) {}
    // Chosen when no TypeColor is given, also with custom data as the third argument, since a
    // shared pointer does not convert to the enum. It delegates with Normal, so it does not mean
    // the Text or Image colour.
    UISetColor_Message(TARV::Entity entity, const ::Color& color,
                       std::shared_ptr<EntityCustomData> customData = nullptr)
        : UISetColor_Message(entity, color, TypeColor::Normal, std::move(customData)) {}

    ::Color Color;
    TypeColor ColorType = TypeColor::Normal;
};

class UISetInteractable_Message : public EntityMessage {
public:
    UISetInteractable_Message(TARV::Entity entity, bool interactable,
                              std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UISetInteractable),
          Interactable(interactable) {}

    bool Interactable = false;
};

class UISetNativeSize_Message : public EntityMessage {
public:
    // Carries no size: the receiver takes it from what the widget shows.
    explicit UISetNativeSize_Message(TARV::Entity entity,
                                     std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UISetNativeSize) {}
};

class UISetPosition_Message : public EntityMessage {
public:
    // Unlike EntitySetPosition_Message it has no flag for the space, because the value always has
    // the one meaning given below.
    UISetPosition_Message(TARV::Entity entity, const Vector3& pos,
                          std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UISetPosition), Position(pos) {}

    // Anchored position.
    Vector3 Position;
};

class UISetMousePosition_Message : public EntityMessage {
public:
    // Carries no coordinates, so the receiver reads the pointer's position itself when it handles
    // the message.
    explicit UISetMousePosition_Message(TARV::Entity entity,
                                        std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UISetMousePosition) {}
};

class UIFillAmount_Message : public EntityMessage {
public:
    // The amount is stored without clamping, so the sender must keep it in range. Progress of 30
    // out of 120 is 30.0f / 120 = 0.25; dividing two ints would give 0. Custom data can be passed
    // only together with force.
    UIFillAmount_Message(TARV::Entity entity, float fillAmount, bool force = false,
                         std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UIFillAmount),
          FillAmount(fillAmount),
          Force(force) {}

    // 0 to 1.
    float FillAmount = 0;
    // Set at once instead of animating.
    bool Force = false;
};

// False is not a stop: it asks for the tween to run the other way.
class UITween_Message : public EntityMessage {
public:
    UITween_Message(TARV::Entity entity, bool play, std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UITween), Play(play) {}

    // Forwards (true) or backwards.
    bool Play = false;
};

class UIGridInit_Message : public EntityMessage {
public:
    // Three strings in a row, so a swapped pair still compiles: the order is cell, page, dot.
    UIGridInit_Message(TARV::Entity entity, std::string cellTemplateName, std::string pageTemplateName,
                       std::string dotTemplateName, std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UIGridInit),
          CellTemplateName(std::move(cellTemplateName)),
          PageTemplateName(std::move(pageTemplateName)),
          DotTemplateName(std::move(dotTemplateName)) {}

    std::string CellTemplateName;
    std::string PageTemplateName;
    std::string DotTemplateName;
};

// Carries the elements only; the page and dot templates reach the grid through UIGridInit_Message.
class UIGridFill_Message : public EntityMessage {
public:
    UIGridFill_Message(TARV::Entity entity, std::vector<BaseDataEntity> elements,
                       std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UIGridFill),
          Elements(std::move(elements)) {}

    // Copying an element copies its ImageForCell pointer, not the image, so copies of the list
    // share their textures.
    std::vector<BaseDataEntity> Elements;
};

class UIGridScrollEnabled_Message : public EntityMessage {
public:
    UIGridScrollEnabled_Message(TARV::Entity entity, bool enabled,
                                std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UIGridScrollEnabled), Enabled(enabled) {}

    bool Enabled = false;
};

class UIGridSelectCell_Message : public EntityMessage {
public:
    UIGridSelectCell_Message(TARV::Entity entity, int cellId,
                             std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UIGridSelectCell), CellId(cellId) {}

    int CellId = 0;
};

// Either a list of opened elements, or a single one in OpenedElement (-1 when the list is used).
class UIGridSetOpened_Message : public EntityMessage {
public:
    // Pass a real std::vector<int> here. In bare braces {5} picks the single form below, and {}
    // picks it too, with element 0, because a conversion to int ranks above building a vector.
    UIGridSetOpened_Message(TARV::Entity entity, std::vector<int> openedElementsId,
                            std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UIGridSetOpened),
          OpenedElementsId(std::move(openedElementsId)) {}
    UIGridSetOpened_Message(TARV::Entity entity, int openedElement,
                            std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UIGridSetOpened),
          OpenedElement(openedElement) {}

    std::vector<int> OpenedElementsId;
    // Look at this first when reading the record: -1 means that the list counts, even if it is
    // empty, and any other value is the single element while the list is empty. For that reason -1
    // cannot serve as an element's identifier.
    int OpenedElement = -1;
};

// The plain counterpart of UIGridInit_Message: one cell template, with no pages or dots.
class UISimpleGridInit_Message : public EntityMessage {
public:
    UISimpleGridInit_Message(TARV::Entity entity, std::string cellTemplate,
                             std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UISimpleGridInit),
          CellTemplate(std::move(cellTemplate)) {}

    std::string CellTemplate;
};

class UISimpleGridFill_Message : public EntityMessage {
public:
    UISimpleGridFill_Message(TARV::Entity entity, std::vector<std::string> objectNames,
                             std::shared_ptr<EntityCustomData> customData = nullptr)
        : EntityMessage(entity, std::move(customData), TARV::Events::UISimpleGridFill),
          ObjectNames(std::move(objectNames)) {}

    // Bare names in the order the sender gave them, with none of the price, type or image that a
    // BaseDataEntity brings to the paged grid.
    std::vector<std::string> ObjectNames;
};

}  // namespace Assets::Scripts::Interfaces
