-- Import database, PostgreSQL (9.5 or later).
-- Run it in the database the connection string names, as the owner of the
-- tables; running it again changes nothing. The program's texts are single
-- bytes (Latin-1): create the database with ENCODING 'LATIN1', or have the
-- program's connections use client_encoding LATIN1 so that the server
-- converts.

CREATE TABLE IF NOT EXISTS tImport (
  IMPId        VARCHAR(64)   NOT NULL PRIMARY KEY,
  IMPFilename  VARCHAR(1024),
  IMPTimeStamp TIMESTAMP,
  IMPStatus    INTEGER,
  IMPUser      VARCHAR(255),
  IMPMsgCount  INTEGER,
  IMPErrCount  INTEGER,
  IMPOrgFile   TEXT,
  IMPXml       TEXT
);
CREATE INDEX IF NOT EXISTS ixImportFilename ON tImport (IMPFilename);
CREATE INDEX IF NOT EXISTS ixImportTimeStamp ON tImport (IMPTimeStamp);

-- Column order matters: bulk loads write the columns in this order.
CREATE TABLE IF NOT EXISTS tMessage (
  MSGId               VARCHAR(64) NOT NULL PRIMARY KEY,
  MSGIMPId            VARCHAR(64) NOT NULL REFERENCES tImport (IMPId) ON DELETE CASCADE,
  MSGType             VARCHAR(32),
  MSGDesc             VARCHAR(255),
  MSGBasicHeaderBlock VARCHAR(2000),
  MSGApplHeaderBlock  VARCHAR(2000),
  MSGUserHeaderBlock  VARCHAR(2000),
  MSGTextBlock        TEXT,
  MSGTrailerBlock     VARCHAR(2000),
  MSGLoadError        INTEGER,
  MSGErrorText        TEXT,
  MSGMatchKey         VARCHAR(4000),
  MSGRefKey           VARCHAR(4000),
  MSGXmlText          TEXT,
  MSGTimeStamp        TIMESTAMP,
  MSGSeqNo            INTEGER
);
CREATE INDEX IF NOT EXISTS ixMessageImport ON tMessage (MSGIMPId, MSGSeqNo, MSGId);
-- Keys may be longer than a b-tree entry can hold; they are only compared for
-- equality, which a hash index serves.
CREATE INDEX IF NOT EXISTS ixMessageMatchKey ON tMessage USING hash (MSGMatchKey);
CREATE INDEX IF NOT EXISTS ixMessageRefKey ON tMessage USING hash (MSGRefKey);

-- A link goes when either of its messages goes.
CREATE TABLE IF NOT EXISTS tMsgRef (
  REFMsgTypeFrom VARCHAR(32),
  REFMsgIDFrom   VARCHAR(64) NOT NULL REFERENCES tMessage (MSGId) ON DELETE CASCADE,
  REFMsgTypeTo   VARCHAR(32),
  REFMsgIDTo     VARCHAR(64) NOT NULL REFERENCES tMessage (MSGId) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS ixMsgRefFrom ON tMsgRef (REFMsgIDFrom);
CREATE INDEX IF NOT EXISTS ixMsgRefTo ON tMsgRef (REFMsgIDTo);

CREATE TABLE IF NOT EXISTS tValue (
  VALId           VARCHAR(64) NOT NULL,
  VALMSGId        VARCHAR(64) NOT NULL REFERENCES tMessage (MSGId) ON DELETE CASCADE,
  VALMsgType      VARCHAR(32),
  VALSeqKeyLevel1 VARCHAR(64),
  VALSeqId1       INTEGER,
  VALSeqKeyLevel2 VARCHAR(64),
  VALSeqId2       INTEGER,
  VALSeqKeyLevel3 VARCHAR(64),
  VALSeqId3       INTEGER,
  VALSeqKeyLevel4 VARCHAR(64),
  VALSeqId4       INTEGER,
  VALSeqKeyLevel5 VARCHAR(64),
  VALSeqId5       INTEGER,
  VALTag          VARCHAR(16),
  VALQualifier    VARCHAR(16),
  VALLineNumber   INTEGER,
  VALAttrNumber   INTEGER,
  VALType         VARCHAR(32),
  VALValue        TEXT,
  VALDescription  VARCHAR(1000),
  VALFromMsgLine  INTEGER,
  VALMatchType    INTEGER,
  PRIMARY KEY (VALMSGId, VALId)
);

-- The message tree. Every sequence and field names its message, so deleting
-- a message removes them all; the parent links need no cascade of their own.
CREATE TABLE IF NOT EXISTS tFldSequence (
  SEQId        VARCHAR(64) NOT NULL PRIMARY KEY,
  SEQMSGId     VARCHAR(64) NOT NULL REFERENCES tMessage (MSGId) ON DELETE CASCADE,
  SEQParentId  VARCHAR(64),
  SEQKey       VARCHAR(64),
  SEQName      VARCHAR(64),
  SEQLevel     INTEGER,
  SEQMandatory INTEGER,
  SEQShortDesc VARCHAR(1000),
  SEQLongDesc  TEXT
);
CREATE INDEX IF NOT EXISTS ixFldSequenceMessage ON tFldSequence (SEQMSGId);
CREATE INDEX IF NOT EXISTS ixFldSequenceParent ON tFldSequence (SEQParentId);

CREATE TABLE IF NOT EXISTS tField (
  FLDId        VARCHAR(64) NOT NULL PRIMARY KEY,
  FLDMSGId     VARCHAR(64) NOT NULL REFERENCES tMessage (MSGId) ON DELETE CASCADE,
  FLDSEQId     VARCHAR(64),
  FLDTag       VARCHAR(16),
  FLDQualifier VARCHAR(16),
  FLDLevel     INTEGER,
  FLDShortDesc VARCHAR(1000),
  FLDLongDesc  TEXT
);
CREATE INDEX IF NOT EXISTS ixFieldMessage ON tField (FLDMSGId);
CREATE INDEX IF NOT EXISTS ixFieldSequence ON tField (FLDSEQId);

CREATE TABLE IF NOT EXISTS tFldLine (
  LINId     VARCHAR(64) NOT NULL PRIMARY KEY,
  LINFLDId  VARCHAR(64) NOT NULL REFERENCES tField (FLDId) ON DELETE CASCADE,
  LINSeqnum INTEGER,
  LINValue  TEXT
);
CREATE INDEX IF NOT EXISTS ixFldLineField ON tFldLine (LINFLDId);

CREATE TABLE IF NOT EXISTS tFldAttribute (
  ATRId          VARCHAR(64) NOT NULL PRIMARY KEY,
  ATRLINId       VARCHAR(64) NOT NULL REFERENCES tFldLine (LINId) ON DELETE CASCADE,
  ATRValue       TEXT,
  ATRDesc        VARCHAR(1000),
  ATRType        VARCHAR(32),
  ATROrderId     INTEGER,
  ATRRefKey      VARCHAR(1000),
  ATRFromMsgLine INTEGER
);
CREATE INDEX IF NOT EXISTS ixFldAttributeLine ON tFldAttribute (ATRLINId);

CREATE TABLE IF NOT EXISTS tMatchRules (
  MRLId            INTEGER NOT NULL PRIMARY KEY,
  MRLMsgType       VARCHAR(32),
  MRLMatchKeyStart VARCHAR(1000),
  MRLMatchKeyRegex VARCHAR(4000)
);

CREATE TABLE IF NOT EXISTS tValidation (
  ValidationId   INTEGER NOT NULL PRIMARY KEY,
  MessageText    TEXT,
  ValidationCode INTEGER,
  ValidationText TEXT
);
