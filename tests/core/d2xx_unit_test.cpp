/*
 * Tests D2XXUnit against the ftd2xx double: each test starts from a reset fake, drives the link's
 * operations, then checks the calls the fake recorded (name, handle, text and numeric arguments)
 * and the DeviceError entries the link gathered. Failures are armed by call name through
 * fake::status, or by the index of an FT_Write call, counted across all links, through
 * fake::writes. Reporting can be switched off with ErrorReportEnabled or for a scope with
 * ErrorReportSuspended, and TakeDeviceErrors hands the gathered errors over and empties the list.
 */
#include "D2XXUnit.h"

#include <gtest/gtest.h>

#include "ftd2xx_double.h"

namespace {

namespace fake = ftd2xx_double;

class DeviceLinkTest : public ::testing::Test {
 protected:
  // No recorded calls and no armed failures carry over from an earlier test.
  void SetUp() override { fake::Reset(); }

  // The texts of the boxes the window shows for what the link reported.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const DeviceError& error : link.DeviceErrors) texts.push_back(error.Text());
    return texts;
  }

  D2XXUnit link;
};

TEST_F(DeviceLinkTest, StatusTexts) {
  // Statuses 0 to 6 have fixed texts, 7 and 18 also show their number, and any other value reads
  // "Unknown Status N", printed unsigned even above the int range.
  const std::pair<FT_STATUS, const char*> table[] = {
      {0, ""},
      {1, " - Invalid Handle..."},
      {2, " - Device Not Found...."},
      {3, " - Device Not Opened..."},
      {4, " - General IO Error..."},
      {5, " - Insufficient Resources..."},
      {6, " - Invalid Parameter ..."},
      {7, " - Invalid Baud Rate (status 7)..."},
      {18, " - Other Error (status 18)..."},
      {19, " - Unknown Status 19..."},
      {4000000000u, " - Unknown Status 4000000000..."},
  };
  for (const auto& [status, text] : table) EXPECT_EQ(D2XXUnit::DriverStatusText(status), text) << status;
}

TEST_F(DeviceLinkTest, EachOperationCallsItsDriverCallAndShowsItsCaption) {
  struct Case {
    const char* call;
    std::function<void(D2XXUnit&)> operation;
    const char* caption;
  };
  // Set_Device_Baud_Rate sends this field, so it needs a value before the cases run.
  link.BaudRate = 921600;
  const Case cases[] = {
      {"FT_OpenEx", [](D2XXUnit& link) { link.Open_USB_Device_By_Device_Description("USB <-> Serial"); },
       "Open_USB_Device_By_Device_Description"},
      {"FT_OpenEx", [](D2XXUnit& link) { link.Open_USB_Device_By_Serial_Number("A5XK3RJT"); }, "Open_USB_Device_By_Serial_Number"},
      {"FT_Close", [](D2XXUnit& link) { link.Close_Device(); }, "FT_Close"},
      {"FT_ResetDevice", [](D2XXUnit& link) { link.Reset_Device(); }, "FT_ResetDevice"},
      {"FT_SetBaudRate", [](D2XXUnit& link) { link.Set_Device_Baud_Rate(); }, "FT_SetBaudRate"},
      {"FT_SetTimeouts", [](D2XXUnit& link) { link.Set_Device_Timeouts(1000, 500); }, "FT_SetTimeouts"},
      {"FT_Write", [](D2XXUnit& link) { link.Write_Out_Buffer(std::vector<uint8_t>(10).data(), 10); }, "FT_Write"},
  };
  for (const Case& c : cases) {
    fake::Reset();
    // Both resets are needed: otherwise an earlier case's call or box would break the exact-match
    // checks below.
    link.DeviceErrors.clear();
    fake::status[c.call] = FT_INVALID_HANDLE;
    c.operation(link);
    ASSERT_EQ(fake::CallNames(), std::vector<std::string>{c.call});
    // The two opens are captioned with their own method names, not with FT_OpenEx, the driver call
    // they make.
    EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(c.caption) + " - Invalid Handle..."});
  }
}

TEST_F(DeviceLinkTest, ArgumentsReachTheDriver) {
  link.Open_USB_Device_By_Device_Description("USB <-> Serial");
  // Kept here because Close_Device sets DeviceHandle back to null.
  const FT_HANDLE handle = link.DeviceHandle;
  ASSERT_NE(handle, nullptr);
  link.BaudRate = 921600;
  link.Set_Device_Baud_Rate();
  link.Set_Device_Timeouts(1000, 500);
  link.Close_Device();
  EXPECT_EQ(link.DeviceHandle, nullptr);  // a closed device's handle is spent
  // A reset after closing still reaches the driver, with the null handle checked below.
  link.Reset_Device();

  ASSERT_EQ(fake::calls.size(), 5u);
  EXPECT_EQ(fake::calls[0].text, "USB <-> Serial");
  // 2 is the D2XX open-by-description flag; the serial-number open passes FT_OPEN_BY_SERIAL_NUMBER
  // instead.
  EXPECT_EQ(fake::calls[0].args, std::vector<uint64_t>{2});
  EXPECT_EQ(fake::calls[1].args, std::vector<uint64_t>{921600});
  EXPECT_EQ(fake::calls[2].args, (std::vector<uint64_t>{1000, 500}));
  // Baud rate, timeouts and close all use the handle the open returned.
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(fake::calls[i].handle, handle);
  EXPECT_EQ(fake::calls[4].handle, nullptr);
  EXPECT_TRUE(link.DeviceErrors.empty());
}

TEST_F(DeviceLinkTest, OpenBySerialNumberGivesTheDriverItsFlag) {
  EXPECT_EQ(link.Open_USB_Device_By_Serial_Number("A5XK3RJT"), FT_OK);
  ASSERT_EQ(fake::calls.size(), 1u);
  EXPECT_EQ(fake::calls[0].text, "A5XK3RJT");
  EXPECT_EQ(fake::calls[0].args, std::vector<uint64_t>{FT_OPEN_BY_SERIAL_NUMBER});
  EXPECT_EQ(fake::calls[0].handle, link.DeviceHandle);
  EXPECT_NE(link.DeviceHandle, nullptr);
}

TEST_F(DeviceLinkTest, DescriptionAndSerialNumberAreCutTo49Characters) {
  const std::string sixty(60, 'x');
  link.Open_USB_Device_By_Device_Description(sixty);
  link.Open_USB_Device_By_Serial_Number(std::string(60, 'y'));
  // 60 characters reach the driver as their first 49.
  EXPECT_EQ(fake::calls.at(0).text, std::string(49, 'x'));
  EXPECT_EQ(fake::calls.at(1).text, std::string(49, 'y'));
  link.Store_Device_Description("");
  link.Store_Device_Serial_Number("");
  // An empty text leaves the buffer starting with its terminating zero.
  EXPECT_EQ(link.DescriptionBuffer[0], 0);
  EXPECT_EQ(link.SerialNumberBuffer[0], 0);
}

TEST_F(DeviceLinkTest, NoBoxWhileReportingIsOffOrForStatusZero) {
  link.ErrorReportEnabled = false;
  fake::status["FT_ResetDevice"] = FT_IO_ERROR;
  fake::writes[0] = {FT_IO_ERROR, 3};
  // With reporting off, the status still comes back, and the write returns the 3 bytes the fake
  // says it wrote.
  EXPECT_EQ(link.Reset_Device(), FT_IO_ERROR);
  EXPECT_EQ(link.Write_Out_Buffer(std::vector<uint8_t>(10).data(), 10), 3u);
  EXPECT_EQ(link.LastWriteStatus, FT_IO_ERROR);
  link.ErrorReportEnabled = true;
  // A status of FT_OK never makes a box, even with reporting on.
  link.Report_Device_Error("FT_Write", FT_OK);
  {
    const D2XXUnit::ErrorReportSuspended quiet(link);
    link.Reset_Device();
    {
      const D2XXUnit::ErrorReportSuspended nested(link);
    }
    // The nested guard restores the state it found, which was off, so reporting stays off until
    // the outer guard ends.
    EXPECT_FALSE(link.ErrorReportEnabled);
  }
  EXPECT_TRUE(link.ErrorReportEnabled);
  EXPECT_TRUE(link.DeviceErrors.empty());
}

TEST_F(DeviceLinkTest, TheErrorCarriesTheDriversStatusUntilTaken) {
  fake::status["FT_OpenEx"] = FT_DEVICE_NOT_OPENED;
  link.Open_USB_Device_By_Device_Description("USB <-> Serial");
  fake::status["FT_ResetDevice"] = FT_INVALID_HANDLE;
  link.Reset_Device();
  // Errors come in the order they happened, each with its caption and the driver's status.
  EXPECT_EQ(link.TakeDeviceErrors(),
            (std::vector<DeviceError>{{"Open_USB_Device_By_Device_Description", FT_DEVICE_NOT_OPENED, {}},
                                      {"FT_ResetDevice", FT_INVALID_HANDLE, {}}}));
  EXPECT_TRUE(link.DeviceErrors.empty());
}

// Each opened converter has a link of its own: one's handle, status and errors are not another's.
TEST_F(DeviceLinkTest, TwoLinksKeepTheirOwnState) {
  D2XXUnit other;
  link.Open_USB_Device_By_Serial_Number("A5XK3RJT");
  // Armed after the first open, so only the second link's open fails.
  fake::status["FT_OpenEx"] = FT_DEVICE_NOT_FOUND;
  other.Open_USB_Device_By_Serial_Number("FT9Z1Q0B");
  EXPECT_NE(link.DeviceHandle, nullptr);
  EXPECT_EQ(other.DeviceHandle, nullptr);
  // Write index 0 is the first FT_Write overall, which is the other link's, so only that write
  // fails.
  fake::writes[0] = {FT_IO_ERROR, 0};
  other.Write_Out_Buffer(std::vector<uint8_t>(4).data(), 4);
  link.Write_Out_Buffer(std::vector<uint8_t>(4).data(), 4);
  EXPECT_EQ(other.LastWriteStatus, FT_IO_ERROR);
  EXPECT_EQ(link.LastWriteStatus, FT_OK);
  EXPECT_TRUE(link.DeviceErrors.empty());
  // The failed open and the failed write.
  EXPECT_EQ(other.DeviceErrors.size(), 2u);
  // Calls so far: the two opens, the other link's write, then this link's write at index 3.
  EXPECT_EQ(fake::calls.at(3).handle, link.DeviceHandle);
}

TEST_F(DeviceLinkTest, WriteSendsTheLeadingBytesOfTheBuffer) {
  const uint8_t out_buffer[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(link.Write_Out_Buffer(out_buffer, 5), 5u);
  EXPECT_EQ(link.Write_Out_Buffer(out_buffer, 0), 0u);
  // A zero-length write still calls the driver, but adds no bytes to what it received.
  EXPECT_EQ(fake::write_sizes, (std::vector<uint32_t>{5, 0}));
  EXPECT_EQ(fake::written, (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4}));
  EXPECT_EQ(link.LastWriteStatus, FT_OK);
}

}  // namespace
