#include "core/WriteResult.h"

#include "db/Connection.h"

namespace core {

WriteResult guardWrite(const std::function<WriteResult()>& write) {
    try {
        return write();
    } catch (const db::DbError& ex) {
        return WriteResult::failed(ex.message());
    }
}

} // namespace core
