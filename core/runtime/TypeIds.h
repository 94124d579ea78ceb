#pragma once

namespace Orvik::Runtime::TypeIds
{

// Type ids under which dynamic objects hold the implementations of the interfaces they expose. The texts
// are stored and compared byte for byte, so the case of every letter matters.

// IRefreshTime
inline constexpr char kRefreshTime[] = "{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}";
// IConstAction
inline constexpr char kConstAction[] = "{4C631B07-8FDD-4987-9124-736B79C0F3E0}";
// IConstParamInfo
inline constexpr char kConstParamInfo[] = "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}";
// TICaptureObject<float, IConstParamInfo>
inline constexpr char kParamCapture[] = "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}";
// TICaptureObject<IFunction const&, IConstCurveInfo>
inline constexpr char kCurveCapture[] = "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}";
// TICaptureObject<IBinaryFunction const&, IConstSurfaceInfo>
inline constexpr char kSurfaceCapture[] = "{98B642F9-935C-4f63-94FD-66A23E6E11B2}";
// TICaptureObject<char const*, IConstStringInfo>
inline constexpr char kStringCapture[] = "{1D41C51D-D802-4836-BFC9-14D33EDE6974}";
// TIConstCaptureObject<float, IConstParamInfo>
inline constexpr char kConstParamCapture[] = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
// TIConstCaptureObject<IFunction const&, IConstCurveInfo>
inline constexpr char kConstCurveCapture[] = "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}";
// TIConstCaptureObject<IBinaryFunction const&, IConstSurfaceInfo>
inline constexpr char kConstSurfaceCapture[] = "{72BCFC64-1048-4321-BA13-3A56808BD2F3}";
// TIConstCaptureObject<char const*, IConstStringInfo>
inline constexpr char kConstStringCapture[] = "{30196F3F-B5D5-4571-930A-83D3F0E32D16}";
// IValueChangedEventProvider
inline constexpr char kValueChangedEventProvider[] = "{DC3A7CEB-F679-4717-9E05-43AA308C0208}";
// IConstCollection
inline constexpr char kConstCollection[] = "{678763D0-382C-4946-A1B9-5F13ACD72127}";
// ICollection
inline constexpr char kCollection[] = "{933F7F5A-E9E7-41f1-BD26-D139A3175F33}";

} // namespace Orvik::Runtime::TypeIds
