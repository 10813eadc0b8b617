#pragma once
#include "platform/Process.h"

#include <QStringList>
#include <string>
#include <vector>

namespace testsupport {

// The desktop replaced: what would have been opened or started is only written down.
class Aufzeichnung {
public:
    Aufzeichnung() {
        vorher_ = platform::setzeStarter([this](const platform::Start& s) {
            starts.push_back(s);
            return true;
        });
    }
    ~Aufzeichnung() { platform::setzeStarter(vorher_); }
    Aufzeichnung(const Aufzeichnung&) = delete;
    Aufzeichnung& operator=(const Aufzeichnung&) = delete;
    // what went to the desktop, "|" between: "" when nothing did
    std::string ziele() const {
        QStringList l;
        for (const platform::Start& s : starts) l << (s.programm ? QStringLiteral("Programm ") : QString()) + s.ziel;
        return l.join(QLatin1Char('|')).toStdString();
    }
    std::vector<platform::Start> starts;

private:
    platform::Starter vorher_;
};

} // namespace testsupport
