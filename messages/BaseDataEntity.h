#pragma once

#include <memory>
#include <string>

#include "messages/ResourceType.h"

class Texture;

// One element of a paged grid widget; built in memory, never saved.
struct BaseDataEntity {
    int Id = 0;
    std::string TemplateName;
    // When set, shown in the cell instead of a 3D preview of TemplateName.
    std::shared_ptr<::Texture> ImageForCell;
    ::ResourceType ResourceType = ::ResourceType::CURRENCY;
    int Price = 0;
};
