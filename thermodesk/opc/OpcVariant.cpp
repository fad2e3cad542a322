/*
 * Maps each numeric VARTYPE to the width of one element.
 */
#include "thermodesk/opc/OpcVariant.h"

namespace thermodesk::opc {

std::size_t PayloadBytes(VarType type) {
    switch (type) {
        case VT_I1:
        case VT_UI1:
            return 1;
        case VT_I2:
        case VT_UI2:
            return 2;
        case VT_I4:
        case VT_UI4:
        case VT_R4:
            return 4;
        case VT_R8:
        case VT_I8:
        case VT_UI8:
            return 8;
        // Text, VT_BOOL and VT_EMPTY fall here and get 0.
        default:
            return 0;
    }
}

}  // namespace thermodesk::opc
