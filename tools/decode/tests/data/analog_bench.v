`timescale 1ns/1ps
module tb;
  reg tx;
  real volts;
  event done;
  parameter WIDTH = 8;
  parameter real GAIN = 1.5;
  integer i;
  time t;
  reg [7:0] data;
  task send(input [7:0] b);
    begin
      data = b;
      tx = 0; volts = 0.0; #104166.667;
      for (i = 0; i < 8; i = i + 1) begin tx = b[i]; volts = b[i] * 3.3; #104166.667; end
      tx = 1; volts = 3.3; #104166.667;
    end
  endtask
  initial begin
    $dumpfile("iverilog_analog_1ps.vcd"); $dumpvars(0, tb);
    volts = 1.25;
    #50000; tx = 1; #200000;
    send("H"); send("i"); ->done; t = $time; send("!");
    #200000; $finish;
  end
endmodule
