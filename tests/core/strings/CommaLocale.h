#pragma once

#include <clocale>
#include <locale>
#include <string>

namespace Orvik::Testing
{

// Switches the process to a locale with a decimal comma and digit grouping, restoring the previous one.
class CommaLocale
{
public:
    CommaLocale()
    {
        m_previous = std::setlocale(LC_ALL, nullptr);
        m_previousGlobal = std::locale();
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
        {
            if (std::setlocale(LC_ALL, name))
            {
                m_name = name;
                std::locale::global(std::locale(name));
                return;
            }
        }
    }

    ~CommaLocale()
    {
        std::locale::global(m_previousGlobal);
        std::setlocale(LC_ALL, m_previous.c_str());
    }

    bool IsActive() const { return !m_name.empty(); }

private:
    std::string m_previous;
    std::locale m_previousGlobal;
    std::string m_name;
};

} // namespace Orvik::Testing
