/*
 * Builds an unchanging product description owning a copy of each of its four texts (null stays
 * null) and frees those copies when destroyed.
 */
#include "datamodel/descriptions/ProductInfo.h"

#include "datamodel/descriptions/TextCopy.h"

namespace Orvik::DataModel::Objects
{

CProductInfo::CProductInfo(const char* name, const char* version, const char* copyright, const char* comment)
    : m_name(CopyText(name)), m_version(CopyText(version)), m_copyright(CopyText(copyright)),
      m_comment(CopyText(comment))
{
}

// Copies each of the source's texts again, so no two descriptions share an array.
CProductInfo::CProductInfo(const IConstProductInfo& source)
    : CProductInfo(source.GetName(), source.GetVersion(), source.GetCopyright(), source.GetComment())
{
}

CProductInfo::~CProductInfo()
{
    delete[] m_name;
    delete[] m_version;
    delete[] m_copyright;
    delete[] m_comment;
}

} // namespace Orvik::DataModel::Objects
