// The named values of the basic header, application header, user header and
// trailer blocks of a parsed message. All text; empty when the block is
// missing or the value does not apply.
#pragma once

#include <string>

struct BasicHeaderRecord {
  std::string blockIdentifier;
  std::string applicationIdentifier;
  std::string serviceIdentifier;
  std::string ltAddress;
  std::string sessionNumber;
  std::string sequenceNumber;
};

struct ApplicationHeaderRecord {
  std::string blockIdentifier;
  std::string inputOutputIdentifier;
  std::string messageType;
  std::string messagePriority;
  std::string receiversAddress;    // input only
  std::string deliveryMonitoring;  // input only
  std::string obsolescencePeriod;  // input only
  std::string inputTime;           // output only: input time and date
  std::string mir;                 // output only
  std::string outputDate;          // output only
  std::string outputTime;          // output only
};

struct UserHeaderRecord {
  std::string serviceIdentifier;     // 103
  std::string messageUserReference;  // 108
  std::string bankingPriority;       // 113
  std::string addresseeInformation;  // 115
  std::string validationFlag;        // 119
};

struct TrailerRecord {
  std::string chk;
  std::string mac;
  std::string tng;
  std::string pde;
  std::string sys;
  std::string pdm;
  std::string dlm;
  std::string pac;
  std::string mrf;
};
