// The card-reader library VXReadcarder.dll: the five calls the program makes
// and the codes they answer. Every implementation of the library (a maker's,
// our simulated one, a test double) exports these names undecorated, with
// this calling convention; strings are NUL-terminated UTF-16.
#pragma once

#include <wchar.h>

#ifdef _WIN32
#define VXRC_API __stdcall
#else
#define VXRC_API
#endif

// Codes of VXRC_ReadCard. Any other value means nothing to the program.
enum
{
    VXRC_CARD_READ = 1,       // a card was read; its properties can be fetched
    VXRC_NOTHING = 0,         // nothing to report
    VXRC_NO_READER = -1,      // reader not connected
    VXRC_NO_CARD = -2,        // no card found
    VXRC_SELECT_FAILED = -3,  // selecting the card failed
    VXRC_READ_FAILED = -4,    // reading the card's data failed
};

// Answer of VXRC_SaveIDCard when the record image was written.
enum
{
    VXRC_SAVED = 1
};

// Property keys of VXRC_GetPropValue, spelled as the library expects them.
#define VXRC_KEY_NAME L"Name"
#define VXRC_KEY_SEX L"Sex"
#define VXRC_KEY_NATION L"Nation"
#define VXRC_KEY_BIRTHDAY L"BirthDay"
#define VXRC_KEY_ADDRESS L"Address"
#define VXRC_KEY_IDNUM L"IdNum"
#define VXRC_KEY_ISSUER L"Issuer"
#define VXRC_KEY_LIFE_START L"UseLifeStart"
#define VXRC_KEY_LIFE_END L"UseLifeEnd"

#ifdef __cplusplus
extern "C" {
#endif

int VXRC_API VXRC_Init(void);                                   // 0 = failed
int VXRC_API VXRC_ReadCard(void);                               // a code above
const wchar_t* VXRC_API VXRC_GetPropValue(const wchar_t* key);  // null = no value
int VXRC_API VXRC_SaveIDCard(const wchar_t* path);              // VXRC_SAVED = written
int VXRC_API VXRC_Unit(void);                                   // result not used

typedef int(VXRC_API* PFN_VXRC_Init)(void);
typedef int(VXRC_API* PFN_VXRC_ReadCard)(void);
typedef const wchar_t*(VXRC_API* PFN_VXRC_GetPropValue)(const wchar_t*);
typedef int(VXRC_API* PFN_VXRC_SaveIDCard)(const wchar_t*);
typedef int(VXRC_API* PFN_VXRC_Unit)(void);

#ifdef __cplusplus
}
#endif
