/* CorvatineApi: the C interface of the network validated rules plug-in
 * (Corvatine.so), shared by the plug-in and the host that loads it.
 *
 * Only plain structs cross it: the host flattens a parsed message into
 * CvMessage (texts are pointer and length, not terminated, valid during the
 * call). The plug-in reads its compiled rule file once in CorvatineOpen and
 * keeps it read-only afterwards, so CorvatineValidate may run on several
 * threads at once with the same rules.
 *
 * A host checks CorvatineVersion() against CORVATINE_API_VERSION before it
 * calls anything else. */
#ifndef QV_CORVATINE_API_H
#define QV_CORVATINE_API_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CORVATINE_API_VERSION 1

typedef struct CvText {
  const char* data;
  size_t size;
} CvText;

/* One subfield value of a field line, with its label (the format's item). */
typedef struct CvAttribute {
  CvText label;
  CvText value;
} CvAttribute;

typedef struct CvField {
  int number;       /* the field's number in its type's structure */
  int sequence;     /* index of the innermost enclosing CvSequence, -1 at the top */
  int fieldLine;    /* line of the text block the field starts at */
  CvText tag;       /* e.g. 32A */
  CvText qualifier; /* generic fields, else empty */
  const CvText* lines;
  int lineCount;
  const CvAttribute* attributes; /* of all lines, in order */
  int attributeCount;
} CvField;

typedef struct CvSequence {
  int parent; /* index of the enclosing CvSequence, -1 at the top */
  int firstField; /* index into fields of its first field, -1 when empty */
} CvSequence;

typedef struct CvMessage {
  CvText type;           /* "MT103" */
  CvText validationFlag; /* block 3 field 119, empty when absent */
  const CvField* fields; /* in message order */
  int fieldCount;
  const CvSequence* sequences; /* parents before children */
  int sequenceCount;
} CvMessage;

/* Called once per failed rule: the text ("Error Code D75 (rule C1 of MT103)"
 * and the rule's text) and the field line it applies to (0 none). */
typedef void (*CvReport)(void* context, const char* text, size_t size, int fieldLine);

int CorvatineVersion(void);
/* Reads the compiled rule file. NULL on failure, with a reason in error
 * (terminated, cut to errorSize). */
void* CorvatineOpen(const char* ruleFile, char* error, size_t errorSize);
/* 1 when some table of the rules applies to the type ("MT103"), else 0. */
int CorvatineCovers(const void* rules, const char* type);
/* Evaluates the tables of the message's type and flag; returns the number of
 * failed rules, each reported. */
int CorvatineValidate(const void* rules, const CvMessage* message, CvReport report, void* context);
void CorvatineClose(void* rules);

typedef int (*CorvatineVersionFn)(void);
typedef void* (*CorvatineOpenFn)(const char*, char*, size_t);
typedef int (*CorvatineCoversFn)(const void*, const char*);
typedef int (*CorvatineValidateFn)(const void*, const CvMessage*, CvReport, void*);
typedef void (*CorvatineCloseFn)(void*);

#ifdef __cplusplus
}
#endif

#endif
