/* The public header as a plain C host includes it: C11 without extensions, with the record
   layouts checked by the header's own static assertions. */
#include "api/Vellumat.h"

int main(void) {
  VmConditionCall call = {0};
  VmCursorRequest request = {0};
  return call.giveBack == 0 && request.hitKind == 0 && sizeof(VM_CMPTL_NO) == 7 ? 0 : 1;
}
