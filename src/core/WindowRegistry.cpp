#include "core/WindowRegistry.h"

#include "core/Placeholder_form.h"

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
} // namespace

void WindowRegistry::add(const QString& className, Opener opener) { openers().insert(className, std::move(opener)); }
bool WindowRegistry::has(const QString& className) { return openers().contains(className); }
void WindowRegistry::setRecorder(std::function<void(const WindowCall&)> r) { recorder() = std::move(r); }

int WindowRegistry::open(QWidget* parent, TDataModule01& dm, const WindowCall& call) {
    if (recorder()) {
        recorder()(call);
        return 1;
    }
    const auto it = openers().constFind(call.className);
    if (it != openers().constEnd()) return (*it)(parent, dm, call.args);
    TFrmPlaceholder placeholder(call, parent);
    return placeholder.exec();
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
