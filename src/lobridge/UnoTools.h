/*
 * Carries text between UTF-8 and UNO's UTF-16 strings, and packs named values into the property
 * sequences that UNO calls take; the helpers are stateless.
 */
#pragma once
// Small helpers of the bridge code: texts both ways and property lists.

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

#include <initializer_list>
#include <string>
#include <string_view>

namespace vrx::lobridge::uno_tools {

inline rtl::OUString toOU(std::string_view utf8)
{
    // The explicit length matters because a string_view need not end in a zero byte.
    return rtl::OUString(utf8.data(), static_cast<sal_Int32>(utf8.size()), RTL_TEXTENCODING_UTF8);
}

inline std::string toUtf8(const rtl::OUString& text)
{
    const rtl::OString bytes = rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8);
    // Passing the length keeps zero bytes inside the text, where a plain C string would stop.
    return std::string(bytes.getStr(), static_cast<size_t>(bytes.getLength()));
}

inline com::sun::star::beans::PropertyValue property(const char* name, const com::sun::star::uno::Any& value)
{
    com::sun::star::beans::PropertyValue p;
    // The name must be zero-terminated 7-bit ASCII.
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

inline com::sun::star::uno::Sequence<com::sun::star::beans::PropertyValue> properties(
    std::initializer_list<com::sun::star::beans::PropertyValue> list)
{
    return com::sun::star::uno::Sequence<com::sun::star::beans::PropertyValue>(list.begin(),
                                                                             static_cast<sal_Int32>(list.size()));
}

}  // namespace vrx::lobridge::uno_tools
