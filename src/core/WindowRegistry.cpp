/*
 * Keeps three process-wide slots behind static functions: openers by class name, a recorder and a
 * fallback. open() asks the recorder first, then the table, then the fallback, and hands back the
 * result of the one that answers. Registering a name again replaces its earlier opener.
 */
#include "core/WindowRegistry.h"

#include "platform/OffeneTransaktion.h"

#include <QHash>

namespace core {
namespace {
// Built on first use, so a registration that runs during static initialisation elsewhere finds the
// table ready.
QHash<QString, WindowRegistry::Opener>& openers() {
    static QHash<QString, WindowRegistry::Opener> h;
    return h;
}
WindowRegistry::Recorder& recorder() {
    static WindowRegistry::Recorder r;
    return r;
}
WindowRegistry::Fallback& fallback() {
    static WindowRegistry::Fallback f;
    return f;
}
} // namespace

void WindowRegistry::add(const QString& className, Opener opener) { openers().insert(className, std::move(opener)); }
void WindowRegistry::add(const QString& className, ModalOpener opener) {
    // The modal result becomes the code of a WindowResult without fields; the explicit Opener
    // selects the other overload.
    add(className, Opener([opener = std::move(opener)](QWidget* parent, TDataModule01& dm, const QVariantList& args) {
            return WindowResult{opener(parent, dm, args), {}};
        }));
}
void WindowRegistry::remove(const QString& className) { openers().remove(className); }
bool WindowRegistry::has(const QString& className) { return openers().contains(className); }
QStringList WindowRegistry::names() {
    QStringList n = openers().keys();
    // A QHash returns its keys in no particular order.
    n.sort();
    return n;
}
void WindowRegistry::setRecorder(Recorder r) { recorder() = std::move(r); }
void WindowRegistry::setFallback(Fallback f) { fallback() = std::move(f); }

WindowResult WindowRegistry::open(QWidget* parent, TDataModule01& dm, const WindowCall& call) {
    // Stands before the recorder check, so it also runs when a recorder answers.
    if (platform::transaktionOffen()) platform::wartenImSchreiben(QStringLiteral("Das Fenster ") + call.className);
    if (recorder()) return recorder()(call);
    const auto it = openers().constFind(call.className);
    if (it != openers().constEnd()) return (*it)(parent, dm, call.args);
    return fallback() ? fallback()(parent, call) : WindowResult{WindowResult::NotStarted, {}};
}

} // namespace core
