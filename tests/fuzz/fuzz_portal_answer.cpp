// Any body the portal may send: judged without a crash, and never taken when it is not text.

#include "core/companions/portal_answer.h"
#include "fuzz_input.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body = pv::fuzz::bytes(data, size);
    const bool taken = !pv::portalAnswerProblem(body).has_value();
    const bool hasControl = std::any_of(body.begin(), body.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n';
    });
    pv::fuzz::require(!(taken && hasControl), "an answer with control bytes was taken");
    return 0;
}
