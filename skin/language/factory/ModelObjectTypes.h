#pragma once

#include "core/attributes/NamedAttributes.h"
#include "datamodel/animation/CaptureParamAnimation.h"
#include "datamodel/animation/CaptureParamTimeLink.h"
#include "datamodel/capture/CaptureCurve.h"
#include "datamodel/capture/CaptureString.h"
#include "datamodel/capture/CaptureSurface.h"
#include "datamodel/capture/ConstantToCaptureParamAdapter.h"
#include "datamodel/capture/ParamTextEnumValueBuilderString.h"
#include "datamodel/converters/EnumToText.h"
#include "datamodel/evaluators/CaptureCurveValueParam.h"
#include "datamodel/evaluators/CaptureSurfaceValueParam.h"
#include "datamodel/formulaobjects/ParametrizedCaptureObject.h"
#include "datamodel/links/CaptureCurveLink.h"
#include "datamodel/links/CaptureParamConnection.h"
#include "datamodel/links/CaptureParamLink.h"
#include "datamodel/links/CaptureParamToStringLink.h"
#include "datamodel/links/CaptureStringLink.h"
#include "datamodel/links/MultipleCaptureCurveLink.h"
#include "datamodel/links/MultipleCaptureParamLink.h"
#include "datamodel/links/MultipleCaptureStringLink.h"
#include "datamodel/modelwrappers/PropertyWrappers.h"
#include "datamodel/recorders/CaptureSurfaceFromCurveOverTime.h"
#include "datamodel/recorders/CurveFromParamOverTime.h"
#include "math/composites/FunctionsOperation.h"
#include "math/formula/BuildFormula.h"
#include "math/functions/ConstantFunction.h"

namespace Orvik::SkinEngine::ModelObjects
{

using namespace DataModel::Objects;

// The formula objects of the model language: read-only parameter, curve and surface.
using CFormulaParam =
    TParametrizedCaptureObject<Math::IConstant, CConstantToCaptureParamAdapter,
                               DataModel::TIConstCaptureObjectWrapper<float, IConstParamInfo>>;
using CFormulaCurve = TParametrizedCaptureObject<
    Math::IFunction, CConstCaptureCurve,
    DataModel::TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>>;
using CFormulaSurface = TParametrizedCaptureObject<
    Math::IBinaryFunction, CConstCaptureSurface,
    DataModel::TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>>;

// The aggregation of a parameter multiple link by the attribute "mux_function"; the mean for a missing or
// unknown word.
AggregateFunction GetMuxFunctionAttribute(const Containers::IConstNamedAttributes& attributes);

// A new curve operation ("+", "-", "/", "*") for a curve multiple link, or null for a missing or unknown
// word. The caller owns it.
Math::TNFunctionsAggregate<Math::IFunction>*
GetMuxOperationAttribute(const Containers::IConstNamedAttributes& attributes);

// Whether a "value_format" text may stand between "%" and "f": flags, a width and a precision only.
bool IsValidValueFormat(const char* valueFormat);

} // namespace Orvik::SkinEngine::ModelObjects
