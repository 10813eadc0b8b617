#include "core/WindowRegistry.h"

#include <QHash>

namespace core {
namespace {
QHash<QString, WindowRegistry::Opener>& openers() {
    static QHash<QString, WindowRegistry::Opener> h;
    return h;
}
std::function<void(const WindowCall&)>& recorder() {
    static std::function<void(const WindowCall&)> r;
    return r;
}
WindowRegistry::Fallback& fallback() {
    static WindowRegistry::Fallback f;
    return f;
}
} // namespace

void WindowRegistry::add(const QString& className, Opener opener) { openers().insert(className, std::move(opener)); }
bool WindowRegistry::has(const QString& className) { return openers().contains(className); }
void WindowRegistry::setRecorder(std::function<void(const WindowCall&)> r) { recorder() = std::move(r); }
void WindowRegistry::setFallback(Fallback f) { fallback() = std::move(f); }

int WindowRegistry::open(QWidget* parent, TDataModule01& dm, const WindowCall& call) {
    if (recorder()) {
        recorder()(call);
        return 1;
    }
    const auto it = openers().constFind(call.className);
    if (it != openers().constEnd()) return (*it)(parent, dm, call.args);
    return fallback() ? fallback()(parent, call) : 2;
}

} // namespace core

#include "core/KundIdentErg.h"

namespace core {
namespace {
ContactPicker& picker() {
    static ContactPicker p;
    return p;
}
} // namespace

void setContactPicker(ContactPicker p) { picker() = std::move(p); }

KundIdentErg pickContact(QWidget* parent, TDataModule01& dm, QChar KArt, QChar Aufruf, bool Neu, const QString& Kunde) {
    if (!picker()) return {};
    return picker()(parent, dm, KArt, Aufruf, Neu, Kunde);
}

} // namespace core
