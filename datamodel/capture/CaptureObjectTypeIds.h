#pragma once

namespace Orvik::DataModel
{

// The type ids under which dynamic objects expose capture objects and parameter descriptions, so that a
// skin finds a model object by name and asks for the kind it needs. Fixed texts, compared byte for byte.

// IConstParamInfo.
inline constexpr char kParamInfoTypeId[] = "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}";

// TIConstCaptureObject and TICaptureObject of a float with IConstParamInfo.
inline constexpr char kConstCaptureParamTypeId[] = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
inline constexpr char kCaptureParamTypeId[] = "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}";

// ... of an IFunction reference with IConstCurveInfo.
inline constexpr char kConstCaptureCurveTypeId[] = "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}";
inline constexpr char kCaptureCurveTypeId[] = "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}";

// ... of an IBinaryFunction reference with IConstSurfaceInfo.
inline constexpr char kConstCaptureSurfaceTypeId[] = "{72BCFC64-1048-4321-BA13-3A56808BD2F3}";
inline constexpr char kCaptureSurfaceTypeId[] = "{98B642F9-935C-4f63-94FD-66A23E6E11B2}";

// ... of a text with IConstStringInfo.
inline constexpr char kConstCaptureStringTypeId[] = "{30196F3F-B5D5-4571-930A-83D3F0E32D16}";
inline constexpr char kCaptureStringTypeId[] = "{1D41C51D-D802-4836-BFC9-14D33EDE6974}";

} // namespace Orvik::DataModel
