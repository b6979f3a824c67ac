#pragma once

// The closed vocabulary of the bus as X-macro lists, so the enumerations, their names and the
// listener interfaces are generated from one place and cannot drift apart. The numbers are stored
// in content: append nothing in the middle, rename nothing.

// X(Event, Interface): every event in numeric order (0..99) with the name of its listener interface.
#define TARV_EVENT_LIST(X)                                         \
    X(AnalyticsSend, IAnalyticsSend)                               \
    X(AnimationEvent, IAnimationEvent)                             \
    X(CameraMoveTo, ICameraMoveTo)                                 \
    X(EntityAnimatorState, IEntityAnimatorState)                   \
    X(EntityDestroy, IEntityDestroy)                               \
    X(CreateInputManager, ICreateInputManager)                     \
    X(EntityParticleSystemPlay, IEntityParticleSystemPlay)         \
    X(CreateTimerManager, ICreateTimerManager)                     \
    X(CreateTutorialManager, ICreateTutorialManager)               \
    X(CollideWithObject, ICollideWithObject)                       \
    X(EntityParticleSystemStop, IEntityParticleSystemStop)         \
    X(ContinueGameAfterFail, IContinueGameAfterFail)               \
    X(EntitySetActive, IEntitySetActive)                           \
    X(GamePause, IGamePause)                                       \
    X(GlobalDestroy, IGlobalDestroy)                               \
    X(SetRenderPropertyColor, ISetRenderPropertyColor)             \
    X(PlayerCompleteLevel, IPlayerCompleteLevel)                   \
    X(CreateAnalyticsManager, ICreateAnalyticsManager)             \
    X(PlayerFail, IPlayerFail)                                     \
    X(PlayerInput, IPlayerInput)                                   \
    X(SetTimer, ISetTimer)                                         \
    X(RestartGame, IRestartGame)                                   \
    X(TimerTick, ITimerTick)                                       \
    X(UpdateLoadingProgress, IUpdateLoadingProgress)               \
    X(TutorialInit, ITutorialInit)                                 \
    X(AddResource, IAddResource)                                   \
    X(TutorialStage, ITutorialStage)                               \
    X(SpendResource, ISpendResource)                               \
    X(UIFillAmount, IUIFillAmount)                                 \
    X(UpdateResource, IUpdateResource)                             \
    X(UIGridFill, IUIGridFill)                                     \
    X(UIGridInit, IUIGridInit)                                     \
    X(SoundPlay, ISoundPlay)                                       \
    X(UIGridScrollEnabled, IUIGridScrollEnabled)                   \
    X(RemoveTimer, IRemoveTimer)                                   \
    X(UISetSprite, IUISetSprite)                                   \
    X(UIGridSelectCell, IUIGridSelectCell)                         \
    X(UISetText, IUISetText)                                       \
    X(UIGridSetOpened, IUIGridSetOpened)                           \
    X(UISimpleGridFill, IUISimpleGridFill)                         \
    X(UISimpleGridInit, IUISimpleGridInit)                         \
    X(UISetColor, IUISetColor)                                     \
    X(UISetInteractable, IUISetInteractable)                       \
    X(UITween, IUITween)                                           \
    X(UISetMousePosition, IUISetMousePosition)                     \
    X(UISetPosition, IUISetPosition)                               \
    X(CameraMoveToEntity, ICameraMoveToEntity)                     \
    X(CameraRotation, ICameraRotation)                             \
    X(CameraSetAnimatorState, ICameraSetAnimatorState)             \
    X(EntityAnimatorSetTriger, IEntityAnimatorSetTriger)           \
    X(EntitySetAnimationEvent, IEntitySetAnimationEvent)           \
    X(EntitySetPosition, IEntitySetPosition)                       \
    X(EntitySetSpriteRenderer, IEntitySetSpriteRenderer)           \
    X(SetRenderPropertyTexture, ISetRenderPropertyTexture)         \
    X(UIEntityScrollToElement, IUIEntityScrollToElement)           \
    X(UISetNativeSize, IUISetNativeSize)                           \
    X(ScrollUpdate, IScrollUpdate)                                 \
    X(UISimpleLoadingScreen, IUISimpleLoadingScreen)               \
    X(EntitySetRotation, IEntitySetRotation)                       \
    X(EntitySetSpriteColor, IEntitySetSpriteColor)                 \
    X(EntityThrowUIPositionEvent, IEntityThrowUIPositionEvent)     \
    X(EntityThrowPositionEvent, IEntityThrowPositionEvent)         \
    X(UIHold, IUIHold)                                             \
    X(UIPointerDown, IUIPointerDown)                               \
    X(UIPointerUp, IUIPointerUp)                                   \
    X(UITitleScreen, IUITitleScreen)                               \
    X(SetTutorialHintEndPosition, ISetTutorialHintEndPosition)     \
    X(SetTutorialHintStartPosition, ISetTutorialHintStartPosition) \
    X(TutorialHintSetMovePosition, ITutorialHintSetMovePosition)   \
    X(TutorialHintSetActive, ITutorialHintSetActive)               \
    X(StartTutorialHintAnimation, IStartTutorialHintAnimation)     \
    X(EntitySetRawImage, ISetRawImage)                             \
    X(UIEntityHoldFinger, IUIEntityHoldFinger)                     \
    X(UIEntityLeftFinger, IUIEntityLeftFinger)                     \
    X(UIEntityRightFinger, IUIEntityRightFinger)                   \
    X(UIEntityTutorialTextHolder, IUIEntityTutorialTextHolder)     \
    X(UITexTutorialHint, IUITexTutorialHint)                       \
    X(TriggerExit, ITriggerExit)                                   \
    X(UIMainScreen, IUIMainScreen)                                 \
    X(UIHUDScreen, IUIHUDScreen)                                   \
    X(UIFailScreen, IUIFailScreen)                                 \
    X(UIEndScreen, IUIEndScreen)                                   \
    X(TutorialHintInfinityPattern, ITutorialHintInfinityPattern)   \
    X(LoadingStage, ILoadingStage)                                 \
    X(RestartStage, IRestartStage)                                 \
    X(LoadingComplete, ILoadingComplete)                           \
    X(FixedUpdate, IFixedUpdate)                                   \
    X(LateUpdate, ILateUpdate)                                     \
    X(Update, IUpdate)                                             \
    X(GetTimerProgress, IGetTimerProgress)                         \
    X(ReleaseJoystick, IReleaseJoystick)                           \
    X(JoystickInput, IJoystickInput)                               \
    X(StartGame_ButtonClicked, IStartGame_ButtonClicked)           \
    X(RestartGame_ButtonClicked, IRestartGame_ButtonClicked)       \
    X(PlayRatingAnimation, IPlayRatingAnimation)                   \
    X(PrepareRatingWindow, IPrepareRatingWindow)                   \
    X(LevelResult, ILevelResult)                                   \
    X(Controll_ButtonClicked, IControll_ButtonClicked)             \
    X(SetCameraTargetController, ISetCameraTargetController)       \
    X(SetPlayerDirectionToLoock, ISetPlayerDirectionToLoock)

// X(Entity): every entity identifier in numeric order (0..24).
#define TARV_ENTITY_LIST(X)       \
    X(UISimpleLoadingScreen)      \
    X(UITitleScreen)              \
    X(UIEndScreen)                \
    X(UIFailScreen)               \
    X(UIMainScreen)               \
    X(UIHUDScreen)                \
    X(UITextLadderCounter)        \
    X(UIButtonStartGame)          \
    X(UIButtonRestartGame)        \
    X(UITextCoinsCounter)         \
    X(UITextInGameRatingCounter)  \
    X(PrepareRatingWindow)        \
    X(UIRealtimeRating)           \
    X(UIFinalLabelText)           \
    X(UIClimbPlaceText)           \
    X(UICoinsEarnedText)          \
    X(RealtimeRatingController)   \
    X(EndScreenDelay)             \
    X(LevelResult)                \
    X(UpdateResource)             \
    X(UIButtonControll)           \
    X(UITextEndScreenPlace)       \
    X(UIEntityEndScreenGoldPlace) \
    X(UIEntityEndScreenIronPlace) \
    X(UIEntityEndScreenDiedPlace)
