/*
 * Remembers the camera's priority once in Start and writes it back whenever the global destroy
 * arrives. The bus registration made in Awake lasts until OnDestroy; an empty camera reference is
 * skipped.
 */
#include "camera/VirtualCameraRestartable.h"

#include "bus/TARV.h"
#include "platform/camerarig/VirtualCamera.h"

void VirtualCameraRestartable::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void VirtualCameraRestartable::Start() {
    if (const VirtualCamera* rig = camera.Get()) {
        defaultPriority = rig->Priority;
    }
}

void VirtualCameraRestartable::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void VirtualCameraRestartable::I_GlobalDestroy(const TARVPayload& data) {
    (void)data;
    if (VirtualCamera* rig = camera.Get()) {
        rig->Priority = defaultPriority;
    }
}
