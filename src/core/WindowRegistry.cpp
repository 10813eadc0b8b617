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
void WindowRegistry::add(const QString& className, ModalOpener opener) {
    add(className, Opener([opener = std::move(opener)](QWidget* parent, TDataModule01& dm, const QVariantList& args) {
            return WindowResult{opener(parent, dm, args), {}};
        }));
}
void WindowRegistry::remove(const QString& className) { openers().remove(className); }
bool WindowRegistry::has(const QString& className) { return openers().contains(className); }
void WindowRegistry::setRecorder(std::function<void(const WindowCall&)> r) { recorder() = std::move(r); }

WindowResult WindowRegistry::open(QWidget* parent, TDataModule01& dm, const WindowCall& call) {
    if (recorder()) {
        recorder()(call);
        return {WindowResult::Accepted, {}};
    }
    const auto it = openers().constFind(call.className);
    if (it != openers().constEnd()) return (*it)(parent, dm, call.args);
    TFrmPlaceholder placeholder(call, parent);
    return {placeholder.exec(), {}};
}

} // namespace core

#include "core/KundIdentErg.h"

namespace core {
namespace {
// The text fields of a contact pick, by their result names.
struct TextField {
    const char* name;
    QString KundIdentErg::*member;
};
const TextField kTextFields[] = {
    {"Erg_KdNR", &KundIdentErg::Erg_KdNR},       {"Erg_SName", &KundIdentErg::Erg_SName},
    {"Erg_Name1", &KundIdentErg::Erg_Name1},     {"Erg_name2", &KundIdentErg::Erg_name2},
    {"Erg_branche", &KundIdentErg::Erg_branche}, {"erg_strasse", &KundIdentErg::erg_strasse},
    {"erg_plz", &KundIdentErg::erg_plz},         {"erg_ort", &KundIdentErg::erg_ort},
    {"Erg_Tel1", &KundIdentErg::Erg_Tel1},       {"Erg_Tel2", &KundIdentErg::Erg_Tel2},
    {"Erg_Fax", &KundIdentErg::Erg_Fax},         {"Erg_Mail", &KundIdentErg::Erg_Mail},
    {"Erg_DLDBNr", &KundIdentErg::Erg_DLDBNr},   {"Erg_ExtDBNr", &KundIdentErg::Erg_ExtDBNr},
    {"Erg_KoordN", &KundIdentErg::Erg_KoordN},   {"Erg_KoordO", &KundIdentErg::Erg_KoordO},
};
} // namespace

QVariantMap kundIdentFields(const KundIdentErg& e) {
    QVariantMap m{{QStringLiteral("Erg_LfdNr"), e.Erg_LfdNr},
                  {QStringLiteral("Erg_Neu"), e.Erg_Neu},
                  {QStringLiteral("Erg_Row"), QVariant::fromValue(e.Erg_Row)}};
    for (const TextField& f : kTextFields) m.insert(QLatin1String(f.name), e.*f.member);
    return m;
}

KundIdentErg kundIdentErg(const QVariantMap& fields) {
    KundIdentErg e;
    e.Erg_LfdNr = fields.value(QStringLiteral("Erg_LfdNr")).toInt();
    e.Erg_Neu = fields.value(QStringLiteral("Erg_Neu")).toBool();
    e.Erg_Row = fields.value(QStringLiteral("Erg_Row")).value<db::Row>();
    for (const TextField& f : kTextFields) e.*f.member = fields.value(QLatin1String(f.name)).toString();
    return e;
}

KundIdentErg pickContact(QWidget* parent, TDataModule01& dm, QChar KArt, QChar Aufruf, bool Neu, const QString& Kunde) {
    if (!WindowRegistry::has(kKundIdentWindow)) return {};
    const WindowResult r = WindowRegistry::open(
        parent, dm,
        WindowCall{kKundIdentWindow, QStringLiteral("Identifikation/Suche"), {"KArt", "Aufruf", "Neu", "Kunde"},
                   {QString(KArt), QString(Aufruf), Neu, Kunde}});
    return kundIdentErg(r.fields);
}

} // namespace core
