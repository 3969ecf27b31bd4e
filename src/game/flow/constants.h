/*
 * Holds fixed paths, object names and text pieces as inline static strings, so each has one
 * definition that including files share without a source file of its own.
 */
#pragma once

#include <string>

namespace Vantry {

// Resource paths and object names shared by several parts of the game.
class Constants {
  public:
    static inline const std::string _pathMeshes = "Assets/Vantry/Media/Meshes/";
    // The same folder as _pathMeshes without the closing slash, so a file name can't be appended
    // to it directly.
    static inline const std::string pathMeshesNoDash = "Assets/Vantry/Media/Meshes";
    static inline const std::string _fieldPartHolder = "FieldPartsHolder";
    static inline const std::string _themesSettings = "Settings/Themes";
    static inline const std::string _pathRateData = "Settings/RateData";
    static inline const std::string _pathAdsData = "Settings/AdsData";
    static inline const std::string _path = " Path ";
    // Has a slash at both ends, so it can be joined between two bare path parts.
    static inline const std::string _resources = "/Vantry/Resources/";
    static inline const std::string _Canvas = "Canvas";
    static inline const std::string _fieldPt = "FieldPt";
    static inline const std::string _isUnlocked = "IsUnlocked";
    static inline const std::string _dot = ".";
};

}  // namespace Vantry
