#pragma once
// The web application's trades and account tables for the staff window's tests.
#include "contacts/Vako_PersonalWeb.h"
#include "core/Vako_Tables.h"
#include "db/Resolver.h"
#include "db/Schema.h"

namespace testsupport {

// Its two databases under the names given (a test's own names, so parallel runs never meet), each holding
// its tables as the program creates them.
inline contacts::WebDatenbanken webTabellen(db::Connection& c, const QString& benutzer, const QString& konten) {
    contacts::WebDatenbanken web;
    web.benutzer = benutzer;
    web.konten = konten;
    db::Resolver r(c);
    for (const core::ExternalTable& t : core::webTables()) {
        const QString name = t.database == QLatin1String("UserDB") ? web.benutzer : web.konten;
        r.createDatabase(name);
        db::createTable(c, t.def, r.inDatabase(name, t.def.name));
    }
    return web;
}

} // namespace testsupport
