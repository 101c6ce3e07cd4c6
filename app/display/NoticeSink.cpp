/*
 * Keeps one shower in a function-local static; ShowNotice gives 0 while none is installed.
 */
#include "app/display/NoticeSink.h"

namespace {

NoticeShower& shower()
{
    static NoticeShower s;
    return s;
}

} // namespace

void SetNoticeShower(NoticeShower s)
{
    shower() = std::move(s);
}

quint32 ShowNotice(const NoticeRequest& request)
{
    return shower() ? shower()(request) : 0;
}
